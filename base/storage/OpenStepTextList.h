#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A list of texts in the old-style (OpenStep) property-list form, the form in which
// list properties are kept in the database: "(\n    TypingEnter,\n    \"two words\"\n)".
namespace OpenStepTextList
{

QString write(const QStringList &list);
// Nothing when the text is not a list of texts in that form.
std::optional<QStringList> read(const QString &text);

} // namespace OpenStepTextList
