#pragma once

#include "base/net/RVHttpRequestManager.h"
#include "base/util/NotificationCenter.h"
#include "base/util/Scheduler.h"
#include "device/permissions/PermissionPage.h"
#include "device/protocol/BleFrameWriter.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "device/protocol/UsbFrameWriter.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/OperationRequests.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeReachability.h"
#include "tests/home/web/WebScene.h"
#include "ui/CheckVersionHelper.h"
#include "ui/RVAuthorizeManager.h"

#include <QStringList>

namespace testsupport
{

// The neighbours of the operation requests over a web scene: the desktop's permissions are
// fakes (all granted until the test says otherwise), the API base and the store lookup are
// whatever the test points them at.
class OperationScene
{
public:
    OperationScene(WebScene &webScene, NotificationCenter &notificationCenter)
        : m_scene(webScene)
        , notifications(notificationCenter)
    {
        // The lambda copies name, so each observer records its own. A notification outside this
        // list leaves no trace in posted and must be added here before a test can expect it.
        for (const char *name : { "CheckServerTimeInterval", "AddAiTabNotification", "SendEmailCloseNotification" })
            notifications.addObserver(QString::fromLatin1(name), &m_context,
                [this, name](const QVariant &) { posted << QString::fromLatin1(name); });
    }

    void registerOn(BridgeRouter &router)
    {
        // The handlers go on using these objects after this returns, which is why a permission
        // changed later shows in the next answer. The scene therefore has to outlive any request
        // made through the router.
        registerOperationRequests(router,
            { .session = m_scene.session,
                .notifications = notifications,
                .config = m_scene.config,
                .language = m_scene.language,
                .dpi = dpi,
                .authorize = authorize,
                .permissions = permissions,
                .workspace = m_scene.workspace,
                .documentsFolder = QStringLiteral("/documents/of/the/test"),
                .applicationPath = QStringLiteral("/opt/deskloom/bin"),
                .checkVersion = checkVersion,
                .requests = requests,
                .settings = m_scene.settings,
                .clock = Scheduler::shared() });
    }

private:
    WebScene &m_scene;
    QObject m_context;

public:
    NotificationCenter &notifications;
    QStringList posted;
    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    NullPermissionPage page;
    // Members are built in declaration order, so the fakes this one refers to stand above it. The
    // same holds for the writers, frames and dpi, and for reachability and requests.
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = m_scene.language,
        .stringTables = m_scene.tables,
        .page = page } };
    NullUsbFrameWriter noUsb;
    NullBleFrameWriter noBle;
    SendDataManage frames { SendDataManage::Collaborators { .usb = noUsb, .ble = noBle, .session = m_scene.session } };
    DpiManger dpi { m_scene.session, frames };
    platform::FakeReachability reachability;
    RVHttpRequestManager requests { m_scene.session, m_scene.settings, reachability };
    CheckVersionHelper checkVersion { { .settings = m_scene.settings,
        .toast = m_scene.toast,
        .workspace = m_scene.workspace,
        .localized = [](const QString &text) { return text; },
        .appVersion = QStringLiteral("1.0.0") } };
};

} // namespace testsupport
