/*
 * Registers handlers for requests that need no parameters, so they all ignore the request's body.
 * One helper answers with a value, the other posts a notification and leaves the answer uncalled.
 * The handlers hold references to the session and the notification centre, so both must outlive
 * them.
 */
#include "home/bridge/CoreRequests.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "home/bridge/BridgeRouter.h"

#include <QJsonArray>
#include <QJsonObject>

namespace
{

using Answer = std::function<void(const QJsonValue &data)>;

void answerWith(BridgeRouter &router, const QString &name, std::function<QJsonValue()> data)
{
    // The function runs at each request, not at registration, so the token and the battery are
    // those of the moment the page asks.
    router.registerHandler(name, [data = std::move(data)](const QJsonObject &, Answer answer) { answer(data()); });
}

void postWithoutAnswer(
    BridgeRouter &router, const QString &name, NotificationCenter &notifications, const QString &notification)
{
    router.registerHandler(
        name, [&notifications, notification](const QJsonObject &, Answer) { notifications.post(notification); });
}

} // namespace

void registerCoreRequests(BridgeRouter &router, RVUserInfoData &session, NotificationCenter &notifications)
{
    answerWith(router, QStringLiteral("device/checkDeStatus"), [] { return QJsonObject(); });
    postWithoutAnswer(
        router, QStringLiteral("operation/btnSearchDevice"), notifications, QStringLiteral("RefreshViewNotification"));
    postWithoutAnswer(router, QStringLiteral("operation/upgradeFirmware"), notifications,
        QStringLiteral("UpgradeFirmwareNotification"));
    answerWith(router, QStringLiteral("app/userArea"), [] {
        return QJsonArray { QStringLiteral("111"), QStringLiteral("222") };
    });
    answerWith(router, QStringLiteral("device/getIsFirstOpenedStatus"), [] {
        return QJsonObject { { QStringLiteral("isFirstOpened"), 0 } };
    });
    answerWith(router, QStringLiteral("device/deviceToken"), [&session] {
        return QJsonObject { { QStringLiteral("deviceToken"), session.userToken() } };
    });
    answerWith(router, QStringLiteral("device/getBatteryValue"), [&session] {
        // The mouse is looked up anew each time, as there may be none. The value goes as text with
        // two decimals: a power of 85 gives "85.00", no mouse gives "0.00".
        const auto mouse = session.mouseInfoItem();
        const double power = mouse ? mouse->power : 0;
        return QJsonObject { { QStringLiteral("batteryValue"), QString::number(power, 'f', 2) } };
    });
}
