/*
 * Finds a handler by the request's name and wraps its data, or the reason for having none, in a
 * BridgeReply. Handlers are kept by name in one hash, which registerHandler fills and route and
 * handler read.
 */
#include "home/bridge/BridgeRouter.h"

#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

namespace
{

BridgeReply errorReply(BridgeReply::Status status, const QString &error)
{
    AppLog("Page request not answered: %s", qUtf8Printable(logExcerpt(error)));
    return { status, QJsonValue(), error };
}

} // namespace

void BridgeRouter::registerHandler(const QString &name, Handler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void BridgeRouter::route(const QJsonValue &body, Reply reply) const
{
    const QJsonValue request = body.toObject().value(QLatin1String("request"));
    const QString name = requestName(request.toString());
    // A body that is no object reads as an empty one, so the name could be taken before this
    // check. "?a=1" is refused too, as its name is empty.
    if (!body.isObject() || !request.isString() || name.isEmpty()) {
        reply(errorReply(BridgeReply::Status::MalformedRequest,
            QStringLiteral("malformed request: the body needs a request text that starts with a name")));
        return;
    }
    const auto found = m_handlers.constFind(name);
    if (found == m_handlers.constEnd()) {
        reply(errorReply(BridgeReply::Status::UnknownRequest, QStringLiteral("unknown request %1").arg(name)));
        return;
    }
    // A copy: the handler may register handlers while it runs.
    const Handler handler = *found;
    // The closure owns reply, so a handler may keep it and answer after route has returned.
    handler(body.toObject(), [reply = std::move(reply)](const QJsonValue &data) {
        reply({ BridgeReply::Status::Answered, data, QString() });
    });
}

// The pointer leads into the hash, so use it before registering another handler.
const BridgeRouter::Handler *BridgeRouter::handler(const QString &name) const
{
    const auto found = m_handlers.constFind(name);
    return found == m_handlers.constEnd() ? nullptr : &*found;
}

QString BridgeRouter::requestName(const QString &request)
{
    return request.section(QLatin1Char('?'), 0, 0);
}
