/*
 * Reads loosely typed integers from JSON replies and adapts callbacks that want an object to
 * HttpClient's. An absent or unusable value stays distinct from zero.
 */
#include "app/net/ApiReply.h"

#include <QJsonValue>

namespace ApiReply
{

std::optional<qint64> integerValue(const QJsonObject &reply, const QString &key)
{
    const QJsonValue value = reply.value(key);
    switch (value.type()) {
    case QJsonValue::Double:
        // The fraction is cut off toward zero: 2.9 gives 2.
        return qint64(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String: {
        // Takes the leading integer of the trimmed text and ignores what follows: " 12ab" gives
        // 12, while "-" and "abc" give no value.
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
            ++end;
        const qsizetype digitsStart = end;
        while (end < text.size() && text[end] >= QLatin1Char('0') && text[end] <= QLatin1Char('9'))
            ++end;
        if (end == digitsStart)
            return std::nullopt;
        return text.left(end).toLongLong();
    }
    default:
        return std::nullopt;
    }
}

bool isZero(const QJsonObject &reply, const QString &key)
{
    // A missing field yields no value, which does not equal 0.
    return integerValue(reply, key) == 0;
}

HttpClient::Success expectingObject(ObjectSuccess success, HttpClient::Failure failure)
{
    // One of the two callbacks runs for each reply; a JSON array, for one, goes to failure with
    // its status and body.
    return [success = std::move(success), failure = std::move(failure)](const HttpReply &reply) {
        if (reply.json.isObject()) {
            success(reply.json.object());
            return;
        }
        failure(HttpError(HttpError::Kind::UnexpectedJson, QStringLiteral("The reply is not a JSON object"),
            reply.status, reply.body));
    };
}

} // namespace ApiReply
