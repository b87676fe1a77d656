#pragma once

#include <QHash>
#include <QString>

#include <functional>

// The parameters of a page request text: a path, optionally "?" and name=value pairs joined
// by "&". Names and values are kept exactly as they stand (no percent-decoding, trimming or
// case-folding); the pages encode what they need to.
namespace RequestParams
{
using Params = QHash<QString, QString>;
// The code of a command type's text; empty when the text names no type.
using CodeName = std::function<QString(const QString &typeText)>;

Params parse(const QString &request, const CodeName &codeName);
} // namespace RequestParams
