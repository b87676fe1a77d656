/*
 * Builds a HomeWindowController on the test neighbours and checks the window's shape first, then
 * what a RefreshView notification asks of the cloud configuration. In both tests the session and
 * the neighbours are locals declared before the controller, so they are destroyed after it. The
 * second test changes only the serial number between two posts and tells the outcomes apart by the
 * request count.
 */
#include "home/window/HomeWindowController.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/HttpTestServer.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace
{

struct CountingCloudConfiguration : CloudConfigurationRefresh {
    void getCloudDeviceDisposition(std::function<void()> done) override
    {
        ++requests;
        // Calls back before returning, so whatever waits for the configuration runs inside the
        // call that asked for it.
        done();
    }
    int requests = 0;
};

TEST(MainWindowShell, IsEightTenthsBySevenTenthsOfTheScreenCentredAndWhite)
{
    CountingCloudConfiguration cloud;
    RVUserInfoData session;
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home(cloud, session, selection.dependencies());
    HomeWindowController controller(home.neighbours());
    controller.showWindow();
    QMainWindow *window = controller.window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    EXPECT_TRUE(window->isVisible());
    // On a screen of 1920 by 1080 this expects 1536 by 756.
    EXPECT_EQ(window->size(), QSize(qRound(screen.width() * 0.8), qRound(screen.height() * 0.7)));
    // Centres are whole pixels, so rounding may move each axis a little; the sum of both shifts
    // may be 2.
    EXPECT_LE((window->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Morva AI"));

    // Closing must only hide the window, since the same pointer is used again below.
    window->close();
    EXPECT_FALSE(window->isVisible());
    controller.bringToFront();
    EXPECT_TRUE(window->isVisible());
}

// A refresh for a connected mouse (a serial number) makes its cloud configuration
// current; a refresh after the mouse went asks for nothing.
TEST(MainWindowShell, ARefreshForAConnectedMouseAsksForItsCloudConfiguration)
{
    CountingCloudConfiguration cloud;
    RVUserInfoData session;
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home(cloud, session, selection.dependencies());
    HomeWindowController controller(home.neighbours());
    // The token request goes nowhere.
    RVHttpRequestManager &requests = RVHttpRequestManager::sharedRVHttpRequestManager();
    // The request manager is shared by the whole process, so its address is put back at the end
    // for later tests.
    const QString savedBase = requests.baseUrl();
    requests.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpTestServer::closedPort()));
    const QString refresh = QString::fromLatin1(NotificationName::RefreshView);

    NotificationCenter::defaultCenter().post(refresh);
    EXPECT_EQ(cloud.requests, 0) << "no mouse";

    session.mouseInfoItem()->sn = QStringLiteral("tovu120056789abc");
    NotificationCenter::defaultCenter().post(refresh);
    EXPECT_EQ(cloud.requests, 1);
    requests.setBaseUrl(savedBase);
}

} // namespace
