#pragma once

#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBaseWebView.h"
#include "home/web/HomeWebContext.h"
#include "tests/home/bridge/OperationScene.h"
#include "tests/home/web/WebScene.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <memory>

namespace testsupport
{

// The value of a script run in the container's page.
inline QVariant runInPage(
    HomeContentView &view, const QString &script, QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld)
{
    return runScript(view.webView().homePage(), script, 10000, world);
}

// Waits until the condition, a script expression, holds in the container's page.
inline bool waitInPage(HomeContentView &view, const QString &condition, int timeoutMs = 10000)
{
    return processEventsUntil(
        [&] { return runInPage(view, QStringLiteral("!!(%1)").arg(condition)).toBool(); }, timeoutMs);
}

// A device configuration whose one tab, "tab", shows the page at url.
inline QByteArray oneConfiguredTab(const QUrl &url)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("devTab"),
                             QJsonArray { QJsonObject { { QStringLiteral("tabName"), QStringLiteral("tab") },
                                 { QStringLiteral("url"), url.toString() } } } } })
        .toJson(QJsonDocument::Compact);
}

// What a page's container talks to over a web scene: one router with the core and operation
// requests, the key manager, the application manager and the pages' web context.
struct PageBridgeStack {
    PageBridgeStack(WebScene &scene, NotificationCenter &notifications, PageFileChooser &chooser)
        : notifications(notifications)
        , session(scene.session)
        , operations(scene, notifications)
        , keys(scene.defaults, scene.config)
        , manager(ApplicationManager::Neighbours {
              .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser })
        , context(scene.webContext(WebViewHarness::profile()))
    {
        registerCoreRequests(router, scene.session, notifications);
        operations.registerOn(router);
    }

    // A page's container over this stack, shown.
    std::unique_ptr<HomeContentView> container()
    {
        auto view = std::make_unique<HomeContentView>(HomeContentView::Neighbours {
            .web = context, .bridge = manager, .notifications = notifications, .session = session });
        view->resize(900, 600);
        view->show();
        return view;
    }

    NotificationCenter &notifications;
    RVUserInfoData &session;
    BridgeRouter router;
    OperationScene operations;
    MKeyManager keys;
    ApplicationManager manager;
    HomeWebContext context;
};

} // namespace testsupport
