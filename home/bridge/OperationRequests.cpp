/*
 * Registers one handler for each of six request paths and connects it to the application objects
 * passed in. The handlers outlive the registering call: they share the clock check and the status
 * object through shared pointers, and hold the other objects by reference. Requests that carry
 * parameters arrive as a text under "request" in the body and are parsed here. Some handlers
 * answer inline, the update check answers from a callback, and two give no answer.
 */
#include "home/bridge/OperationRequests.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "device/config/DeviceConfigManger.h"
#include "home/bridge/AppStatusManage.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/OneKeyDetect.h"
#include "home/bridge/RequestParams.h"
#include "home/bridge/ServerClockCheck.h"
#include "platform/Permissions.h"
#include "platform/Workspace.h"
#include "ui/CheckVersionHelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace
{

using Answer = std::function<void(const QJsonValue &data)>;

// A body without a "request" text gives an empty string, which then parses to no parameters.
QString requestOf(const QJsonObject &body)
{
    return body.value(QLatin1String("request")).toString();
}

// The pages' "list" parameter: standard Base64 of a JSON array.
std::optional<QJsonArray> decodedList(const QString &request, QString &error)
{
    // No code lookup is passed, because a list request has no command type to translate. For
    // "operation/setAiPageList?list=W10=" the parameter is "W10=", which decodes to "[]": an empty
    // array is a valid list.
    const RequestParams::Params params = RequestParams::parse(request, {});
    const auto list = params.constFind(QStringLiteral("list"));
    if (list == params.constEnd()) {
        error = QStringLiteral("the request has no list");
        return std::nullopt;
    }
    const auto bytes = QByteArray::fromBase64Encoding(list->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) {
        error = QStringLiteral("the list is not Base64");
        return std::nullopt;
    }
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString();
        return std::nullopt;
    }
    // An object would empty the stored list.
    if (!document.isArray()) {
        error = QStringLiteral("the list is not an array");
        return std::nullopt;
    }
    return document.array();
}

void setAiPageList(const QString &request, DeviceConfigManger &config, NotificationCenter &notifications)
{
    QString error;
    // The configuration is updated before the notification is posted, so the new list has been
    // handed over by the time listeners are told. A list that cannot be read leaves the
    // configuration untouched.
    if (const std::optional<QJsonArray> list = decodedList(request, error)) {
        config.updateAiList(*list);
        notifications.post(QStringLiteral("AddAiTabNotification"));
    } else {
        AppLog("Error parsing JSON: %s", qUtf8Printable(error));
    }
    // Posted whether or not the list could be read.
    notifications.post(QStringLiteral("SendEmailCloseNotification"));
}

QJsonArray aiPageList(DeviceConfigManger &config)
{
    QJsonArray tabs;
    // Each tab is a copy, so the name looked up for the page does not replace the stored one.
    for (DeviceConfigModel tab : config.getAiList()) {
        if (tab.tabName)
            tab.tabName = config.getTabName(*tab.tabName);
        tabs.append(tab.toJson());
    }
    return tabs;
}

} // namespace

void registerOperationRequests(BridgeRouter &router, const OperationNeighbours &neighbours)
{
    // One object serves both the diagnosis and the status list, so the time the list shows comes
    // from the same clock check that the diagnosis runs.
    auto clockCheck = std::make_shared<ServerClockCheck>(ServerClockCheck::Neighbours {
        neighbours.requests, neighbours.settings, neighbours.notifications, neighbours.clock });
    auto status = std::make_shared<AppStatusManage>(AppStatusManage::Sources { neighbours.applicationPath,
        neighbours.language, neighbours.config, neighbours.session, neighbours.dpi, neighbours.authorize,
        [clockCheck] { return clockCheck->lastCheckInTime(); } });

    // The lambdas below refer to the objects themselves and not to the neighbours struct. The
    // struct may go after this call, but the objects must live as long as the router can run the
    // handlers.
    RVUserInfoData &session = neighbours.session;
    platform::Permissions &permissions = neighbours.permissions;
    // Both microphone questions rest on one permission: when it is refused, the audio input check
    // fails with code 6, and code 7 cannot arise from these checks.
    const OneKeyDetect::Checks checks {
        .netStatus = [&session] { return session.netStatus(); },
        .hasAudioInput = [&permissions] { return permissions.isGranted(platform::Permission::Microphone); },
        // The desktop gives every application an audio input that exists: nothing else to allow.
        .microphoneAuthorised = [] { return true; },
        .accessibilityTrusted = [&permissions] { return permissions.isGranted(platform::Permission::Accessibility); },
    };
    router.registerHandler(
        QStringLiteral("operation/oneKeyDetect"), [checks, clockCheck](const QJsonObject &, Answer answer) {
            // The checks are read before the clock check starts, and the answer is given inline,
            // because the synchronous dispatch discards a later one.
            const QJsonObject result = OneKeyDetect::getOneKeyDetect(checks);
            clockCheck->checkTimeInterval();
            answer(result);
        });
    router.registerHandler(QStringLiteral("operation/checkStatusList"),
        [status](const QJsonObject &, Answer answer) { answer(status->getStatusList()); });

    DeviceConfigManger &config = neighbours.config;
    NotificationCenter &notifications = neighbours.notifications;
    router.registerHandler(QStringLiteral("operation/aiPageList"),
        [&config](const QJsonObject &, Answer answer) { answer(aiPageList(config)); });
    // The answer function is unused, so a synchronous request gets the empty text as its data.
    router.registerHandler(
        QStringLiteral("operation/setAiPageList"), [&config, &notifications](const QJsonObject &body, Answer) {
            setAiPageList(requestOf(body), config, notifications);
        });

    platform::Workspace &workspace = neighbours.workspace;
    router.registerHandler(QStringLiteral("operation/openPath"),
        [&workspace, folder = neighbours.documentsFolder](const QJsonObject &, Answer) {
            if (!workspace.openFile(folder))
                AppLog("The documents folder could not be opened");
        });
    CheckVersionHelper &checkVersion = neighbours.checkVersion;
    router.registerHandler(
        QStringLiteral("operation/checkUpdate"), [&checkVersion](const QJsonObject &, Answer answer) {
            // The value passed to the first callback is ignored. The second answers with an empty
            // text and keeps its own copy of the answer function, so it can still be called after
            // this handler has returned.
            checkVersion.checkAppVersion([](const QVariant &) {}, [answer] { answer(QString()); });
        });
}
