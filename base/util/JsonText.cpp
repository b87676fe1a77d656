/*
 * Parses the UTF-8 bytes of a text as JSON and turns any parse error into no value.
 */
#include "base/util/JsonText.h"

std::optional<QJsonDocument> dictionaryWithJsonString(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}
