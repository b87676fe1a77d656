/*
 * Pulls the translated text out of two services' JSON replies, checking the outer list and letting
 * Qt's lenient accessors read malformed inner parts as empty text.
 */
#include "base/net/TranslationReplies.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace TranslationReplies
{

std::optional<QString> baiduTranslation(const QByteArray &reply)
{
    const QJsonValue results = QJsonDocument::fromJson(reply).object().value(QStringLiteral("trans_result"));
    if (!results.isArray())
        return std::nullopt;
    QStringList lines;
    // An entry without a "dst" string still adds an empty line, so lines keep matching entries.
    for (const QJsonValue &entry : results.toArray())
        lines.append(entry.toObject().value(QStringLiteral("dst")).toString());
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> googleTranslation(const QJsonDocument &reply)
{
    if (!reply.isArray())
        return std::nullopt;
    const QJsonValue segments = reply.array().at(0);
    if (!segments.isArray())
        return std::nullopt;
    QString result;
    // [[["Hel","x"],["lo","y"]]] gives "Hello"; an empty segment adds nothing.
    for (const QJsonValue &segment : segments.toArray())
        result += segment.toArray().at(0).toString();
    return result;
}

} // namespace TranslationReplies
