/*
 * Reads code fields of a JSON reply leniently, and adapts a callback that wants a JSON object to
 * the client's general success callback.
 */
#include "base/net/ApiReply.h"

#include "base/util/NumberText.h"

#include <QJsonValue>

namespace ApiReply
{

std::optional<qint64> integerValue(const QJsonObject &reply, const QString &key)
{
    const QJsonValue value = reply.value(key);
    switch (value.type()) {
    case QJsonValue::Double:
        return integerPart(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        return leadingInteger(value.toString());
    // Null, an array, an object and an absent key (which Qt reports as Undefined) end here.
    default:
        return std::nullopt;
    }
}

bool isZero(const QJsonObject &reply, const QString &key)
{
    // An empty optional compares unequal to 0, so an absent field is not zero.
    return integerValue(reply, key) == 0;
}

HttpClient::Success expectingObject(ObjectSuccess success, HttpClient::Failure failure)
{
    // The lambda owns both callbacks, since it runs after this function has returned.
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
