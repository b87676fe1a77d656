/*
 * Drives the application delegate through launch, reopening and reachability changes, with
 * recording services and a fake desktop in place of the real ones. The services note each step by
 * name in a call list, so the tests can check order as well as presence. The asynchronous parts,
 * the host race and the language request, are finished by hand through raceDone, languageSuccess
 * and languageFailure. The launch goes on from one to the next, so a test has to call them in that
 * order.
 */
#include "base/storage/AppPaths.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "home/window/HomeWindowController.h"
#include "tests/app/shell/StartupFixture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>

#include <functional>

namespace
{

using StartupSequence = StartupFixture;

TEST_F(StartupSequence, RunsItsStepsInOrderAndStartsTheLinksOnlyAfterTheLanguageRequest)
{
    EXPECT_TRUE(delegate->applicationDidFinishLaunching());

    // The list stops at raceHosts because the race stays open until the test ends it; neither the
    // language request nor the device links may appear yet.
    EXPECT_EQ(services.calls,
        (QStringList {
            "preferencesCleared", "clearWebTabTable", "permissions", "deviceConfigs", "ocrToken", "raceHosts" }));
    EXPECT_EQ(services.deviceConfigFolder, AppPaths::resourcePath(QStringLiteral("DeviceConfigs")));
    EXPECT_EQ(reachability().starts, 1);
    ASSERT_TRUE(delegate->homeWc());
    EXPECT_TRUE(delegate->homeWc()->window()->isVisible());
    EXPECT_EQ(statusItem().shows, 1) << "the status item does not wait for the network";
    EXPECT_EQ(loginItem().calls, std::vector<bool> { false });

    // Ending the race sends the language request, but the links still wait for its answer.
    services.raceDone();
    EXPECT_EQ(services.calls.last(), QStringLiteral("languageRequest"));
    EXPECT_FALSE(services.calls.contains(QStringLiteral("startDeviceLinks")));
}

TEST_F(StartupSequence, WhenTheWebEngineCannotRunItSaysWhyOnceTheLogIsOpenAndGoesNoFurther)
{
    const QString why = QStringLiteral("The web engine cannot run as root with its sandbox on");
    services.refusal = why;
    testsupport::StdoutCapture capture;
    qsizetype redirectedAt = -1;
    // Notes how much output had been captured when the output was redirected. Text found at or
    // beyond that position was written after the redirection; -1 means that it did not happen.
    stdio().whenRedirected = [&] { redirectedAt = capture.text().size(); };

    EXPECT_FALSE(delegate->applicationDidFinishLaunching()) << "the application must end";

    EXPECT_EQ(stdio().errorLines, QStringList { why });
    ASSERT_GE(redirectedAt, 0);
    // A missing message fails here too: indexOf then gives -1, and redirectedAt is known to be at
    // least 0.
    EXPECT_GE(capture.text().indexOf(why), redirectedAt) << "the log line goes into the log file";
    // The two clearing steps come before the web engine check, so they are still recorded, while
    // permissions and the later steps are not.
    EXPECT_EQ(services.calls, (QStringList { "preferencesCleared", "clearWebTabTable" }));
    EXPECT_FALSE(delegate->homeWc());
    EXPECT_EQ(reachability().starts, 0);
    EXPECT_EQ(statusItem().shows, 0);
}

TEST_F(StartupSequence, SuccessfulLanguageRequestStoresTheListThenStartsTheLinks)
{
    delegate->applicationDidFinishLaunching();
    services.raceDone();
    // The second language has no languageName, so its languageCn has to become the langName of the
    // stored list.
    services.languageSuccess(QVariantMap {
        { "resp_code", "0" },
        { "datas",
            QVariantList { QVariantMap { { "languageCode", "en" }, { "languageName", "English" } },
                QVariantMap { { "languageCode", "ja" }, { "languageCn", "日语" } } } },
    });

    // Taking the last two calls checks the order: the list has to be stored before the links
    // start.
    EXPECT_EQ(services.calls.mid(services.calls.size() - 2),
        (QStringList { QStringLiteral("setUiLanguageList"), QStringLiteral("startDeviceLinks") }));
    ASSERT_EQ(services.uiLanguageList.size(), 2);
    EXPECT_EQ(services.uiLanguageList[1].toMap().value("langName").toString(), QStringLiteral("日语"));
}

TEST_F(StartupSequence, RejectedOrFailedLanguageRequestStillStartsTheLinks)
{
    delegate->applicationDidFinishLaunching();
    services.raceDone();
    // The code 500 marks the reply as rejected: no list is stored, yet the links start all the
    // same.
    services.languageSuccess(QVariantMap { { "resp_code", "500" }, { "datas", QVariantList {} } });
    EXPECT_FALSE(services.calls.contains(QStringLiteral("setUiLanguageList")));
    EXPECT_EQ(services.calls.last(), QStringLiteral("startDeviceLinks"));

    // The rejected reply has already recorded startDeviceLinks. Emptying the list makes sure that
    // the entry checked below comes from the failure path.
    services.calls.clear();
    testsupport::StdoutCapture capture;
    services.languageFailure();
    EXPECT_TRUE(capture.text().contains(QStringLiteral("请求app UI 语言列表失败")));
    EXPECT_EQ(services.calls, QStringList { QStringLiteral("startDeviceLinks") });
}

TEST_F(StartupSequence, StatusItemHasTheToolTipIconAndTwoLocalisedEntries)
{
    delegate->applicationDidFinishLaunching();
    // The launch has shown the window, so it is hidden here; otherwise the menu action below would
    // pass without doing anything.
    delegate->homeWc()->window()->hide();

    EXPECT_EQ(statusItem().toolTip, QStringLiteral("Morva AI"));
    EXPECT_TRUE(QFileInfo(statusItem().iconPath).isFile()) << qPrintable(statusItem().iconPath);
    ASSERT_EQ(statusItem().menu.size(), 2u);
    // The prefix "L:" comes from the fixture's services: with the real ones, in
    // StartupPreferencesTest, the titles have no prefix. It shows that the delegate has its titles
    // localised by the services.
    EXPECT_EQ(statusItem().menu[0].title, QStringLiteral("L:打开Morva AI"));
    EXPECT_EQ(statusItem().menu[1].title, QStringLiteral("L:退出Morva AI"));

    statusItem().menu[0].action();
    EXPECT_TRUE(delegate->homeWc()->window()->isVisible());
}

TEST_F(StartupSequence, LoginItemFollowsThePreferenceAndLogsOnlyARealFailure)
{
    services.bootUp = true;
    loginItem().result = platform::LoginItem::Result::Failed;
    testsupport::StdoutCapture capture;
    delegate->setttingBootUpAction();
    EXPECT_EQ(loginItem().calls, std::vector<bool> { true });
    EXPECT_TRUE(capture.text().contains(QStringLiteral("SMLoginItemSetEnabled failed!")));

    loginItem().result = platform::LoginItem::Result::Unavailable;
    // A fresh capture, so that the failure line logged above does not count. Unavailable has to
    // stay silent, unlike Failed.
    testsupport::StdoutCapture quiet;
    delegate->selfStartUponStartup(false);
    EXPECT_TRUE(quiet.text().isEmpty());
}

TEST_F(StartupSequence, ReachabilityIsLoggedAndStored)
{
    // Called for its effect: the delegate has to be listening before the fake reports a status.
    // The rest of the launch is not needed.
    delegate->reachability();
    const std::vector<std::pair<int, QString>> cases {
        { -1, QStringLiteral("未知网络") },
        { 0, QStringLiteral("没有网络(断网)") },
        { 1, QStringLiteral("手机自带网络") },
        { 2, QStringLiteral("WIFI") },
    };
    for (const auto &[status, text] : cases) {
        testsupport::StdoutCapture capture;
        reachability().report(status);
        EXPECT_TRUE(capture.text().contains(text)) << status;
        EXPECT_EQ(session.netStatus(), status);
    }
    // A status outside the table, here 7, logs nothing but is still stored in the session.
    testsupport::StdoutCapture capture;
    reachability().report(7);
    EXPECT_TRUE(capture.text().isEmpty());
    EXPECT_EQ(session.netStatus(), 7);
}

TEST_F(StartupSequence, OpenAppNotificationAndReopenBringTheWindowBack)
{
    delegate->applicationDidFinishLaunching();
    QMainWindow *window = delegate->homeWc()->window();

    // The window is hidden again before each way of bringing it back, so the notification and the
    // reopen are proven separately.
    window->hide();
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::OpenApp));
    EXPECT_TRUE(window->isVisible());

    window->hide();
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(StartupSequence, ALaterLaunchShowsAHiddenMinimisedOrBuriedWindowInFront)
{
    delegate->applicationDidFinishLaunching();
    QMainWindow *window = delegate->homeWc()->window();
    QWidget other;
    const struct {
        const char *state;
        std::function<void()> leave;
    } cases[] = {
        { "hidden", [&] { window->hide(); } },
        { "minimised", [&] { window->showMinimized(); } },
        { "under another window",
            [&] {
                other.show();
                other.activateWindow();
                // A failing ASSERT inside the lambda returns from the lambda only; the loop below
                // still carries on with its checks.
                ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::activeWindow() == &other; }));
            } },
    };
    for (const auto &[state, leave] : cases) {
        // Undoes the state left by the row before, such as a minimised window, so that each row
        // starts from a normal one.
        window->showNormal();
        leave();
        delegate->applicationLaunchedAgain();
        EXPECT_TRUE(window->isVisible()) << state;
        EXPECT_FALSE(window->isMinimized()) << state;
        // The window system grants activation asynchronously, so the test runs the event loop
        // until the window is the active one.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return QApplication::activeWindow() == window; })) << state;
    }
}

} // namespace
