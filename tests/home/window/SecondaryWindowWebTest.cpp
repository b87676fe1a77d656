/*
 * Exercises the fixed-size secondary window and the permission window that reuses one, with a real
 * web page inside. The fixture owns the server, the bridge and the notification centre, and
 * neighbours() hands the same ones to each window a test makes. Tests that load a page attach a
 * spy to the page first, then call setUrl() and turn the event loop until the load ends. Page
 * state is read back by running scripts in the page.
 */
#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/window/AppOtherSettingWindow.h"
#include "home/window/AuthWebWindow.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Never calls its callback, so a page asking for a file would get no answer.
class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Secondary windows over the real bridge and web view, with pages served on 127.0.0.1.
class SecondaryWindow : public ::testing::Test
{
protected:
    SecondaryWindow()
    {
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(server.listen());
        server.setReply("GET", QStringLiteral("/counter"),
            { .contentType = "text/html", .body = "<p id=marker>page</p><script>window.__count = 0;</script>" });
        manager = std::make_unique<ApplicationManager>(ApplicationManager::Neighbours {
            .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser });
    }

    // May be called once per window: windows made from separate calls still share the fixture's
    // notification centre, which is how one post reaches two of them. Tests keep their windows as
    // locals, so these are gone before the fixture's members.
    AppOtherSettingWindow::Neighbours neighbours()
    {
        return { .content
            = { .web = context, .bridge = *manager, .notifications = notifications, .session = scene.session },
            .settings = ServiceSettings::shared() };
    }

    static HomeBasePage &page(AppOtherSettingWindow &window) { return window.settingView()->webView().homePage(); }

    // Waits up to 20 seconds for a loadFinished signal and then returns the success flag carried
    // by the last one. False therefore means either that nothing finished in time or that the load
    // failed. The spy must exist before setUrl(), or an early signal could be missed.
    static bool loaded(QSignalSpy &finished)
    {
        return testsupport::processEventsUntil([&] { return !finished.isEmpty(); }, 20000)
            && finished.last().at(0).toBool();
    }

    static QVariant run(AppOtherSettingWindow &window, const QString &script)
    {
        return testsupport::runScript(page(window), script);
    }

    testsupport::HttpTestServer server;
    testsupport::WebScene scene;
    NotificationCenter notifications;
    BridgeRouter router;
    MKeyManager keys { scene.defaults, scene.config };
    NoChooser chooser;
    std::unique_ptr<ApplicationManager> manager;
    HomeWebContext context = scene.webContext(testsupport::WebViewHarness::profile());
};

TEST_F(SecondaryWindow, IsAFixedTitledClosableWindowInTheMiddleOfTheScreen)
{
    AppOtherSettingWindow controller(neighbours());
    QWidget *window = controller.window();

    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), QSize(750, 500));
    EXPECT_EQ(window->maximumSize(), QSize(750, 500));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_FALSE(window->isVisible()) << "asking for the window does not show it";

    controller.showWindow();
    EXPECT_EQ(window->size(), QSize(750, 500));
    EXPECT_EQ(controller.settingView()->geometry(), window->rect());
    const QPoint middle = window->screen()->availableGeometry().center();
    // The Manhattan length adds the horizontal and vertical offsets, so being one pixel off in
    // both directions still passes. That leaves room for integer rounding when centres are
    // computed.
    EXPECT_LE((window->frameGeometry().center() - middle).manhattanLength(), 2);
}

TEST_F(SecondaryWindow, KeepsItsPageAcrossClosingAndShowing)
{
    AppOtherSettingWindow controller(neighbours());
    QSignalSpy finished(&page(controller), &QWebEnginePage::loadFinished);
    controller.setUrl(server.url(QStringLiteral("/counter")));
    ASSERT_TRUE(loaded(finished)) << "the page loads before the window was ever shown";

    controller.showWindow();
    EXPECT_EQ(run(controller, QStringLiteral("document.getElementById('marker').textContent")).toString(),
        QStringLiteral("page"));
    // The counter lives in the loaded document, whose own script sets it to 0. A reload would run
    // that script again, so reading 1 after the window is closed and shown shows that the document
    // survived.
    run(controller, QStringLiteral("window.__count += 1"));

    controller.closeWindow();
    EXPECT_FALSE(controller.window()->isVisible());
    controller.showWindow();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(run(controller, QStringLiteral("window.__count")).toInt(), 1) << "showing again does not reload";
    // The request log backs up the counter from the server's side: the single request is the one
    // made by setUrl() before the window was shown.
    EXPECT_EQ(std::count_if(server.requests().begin(), server.requests().end(),
                  [](const auto &request) { return request.path == QStringLiteral("/counter"); }),
        1);
}

TEST_F(SecondaryWindow, TheMailNotificationClosesEveryOpenWindow)
{
    AppOtherSettingWindow settings(neighbours());
    AppOtherSettingWindow tabs(neighbours());
    settings.showWindow();
    tabs.showWindow();

    // Posted to the fixture's own centre, which both windows were given, and not to the default
    // one. The checks follow without turning the event loop, so the windows must hide during the
    // post itself.
    notifications.post(QStringLiteral("SendEmailCloseNotification"));

    EXPECT_FALSE(settings.window()->isVisible());
    EXPECT_FALSE(tabs.window()->isVisible());
}

TEST_F(SecondaryWindow, AStalledLoadStopsAtTheTimeOutWithALogLine)
{
    // The reply announces 1 << 20 = 1,048,576 bytes but its body has only 8, so the browser keeps
    // waiting for the rest and the load cannot complete by itself.
    server.setReply("GET", QStringLiteral("/stalled"),
        { .contentType = "text/html", .body = "<p>start", .announcedLength = 1 << 20 });
    // Put in place before the window is made and the load begun, so that the 500 ms limit is the
    // one in force. The wait below allows 10 seconds, which leaves ample room for a slow machine.
    testsupport::ScopedSettings shortTimeOut {
        { { QStringLiteral("web/secondaryLoadTimeoutMs"), QStringLiteral("500") } }
    };
    testsupport::StdoutCapture log;
    AppOtherSettingWindow controller(neighbours());
    QSignalSpy finished(&page(controller), &QWebEnginePage::loadFinished);

    controller.setUrl(server.url(QStringLiteral("/stalled")));

    // Only the arrival of the signal matters here. loaded() would not do, since it also demands
    // that the load succeeded.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Page load timed out")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("/stalled")));
}

TEST_F(SecondaryWindow, ThePermissionPageReusesOneWindow)
{
    AuthWebWindow permissions(neighbours(), scene.localPages);
    // Counts visible top-level widgets with a HomeContentView somewhere below them. A window
    // counts once however many such views it holds, and other windows in the process are ignored.
    const auto pageWindows = [] {
        int count = 0;
        for (const QWidget *widget : QApplication::topLevelWidgets()) {
            const QList<QWidget *> inside = widget->findChildren<QWidget *>();
            const bool holdsPage = std::any_of(inside.begin(), inside.end(),
                [](const QWidget *each) { return dynamic_cast<const HomeContentView *>(each); });
            count += widget->isVisible() && holdsPage ? 1 : 0;
        }
        return count;
    };

    permissions.openAuthWebView();
    permissions.openAuthWebView();

    ASSERT_NE(permissions.window(), nullptr);
    EXPECT_EQ(pageWindows(), 1);
    // requestedUrl() is the address asked for, so it can be compared at once, without waiting for
    // the page to load.
    const QUrl shown = page(*permissions.window()).requestedUrl();
    EXPECT_EQ(shown.fragment(), QStringLiteral("/permission"));
    EXPECT_EQ(shown, scene.localPages.deviceUrl(5));
}

} // namespace
