/*
 * Drives a whole main window by changing the session's mouse and posting RefreshView, then looks
 * at the tabs, pages, token and battery poll that follow. The fixture answers the token request
 * from a local HTTP server and takes the tab lists from a built-in configuration tree. A post
 * starts the work at once, but the pages come only after the token request has ended, so tests run
 * the event loop through pagesBuilt() before they look at them. Losing the mouse clears the pages
 * within the post itself, so those checks follow directly.
 */
#include "base/net/RVHttpRequestManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "home/window/HomeWindowController.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// The path as the server sees it: the base address set in SetUp() already ends in "/api", and the
// request adds the rest.
const QString TokenPath = QStringLiteral("/api/api-product/device/checkDevice");

// The cloud configuration of the model is not found: the built-in one stays.
struct NotFoundCloudConfiguration : CloudConfigurationRefresh {
    void getCloudDeviceDisposition(std::function<void()> done) override
    {
        ++requests;
        // Ends the request without putting a cloud model into the session, so the tabs come from
        // the configuration tree.
        done();
    }
    int requests = 0;
};

// Model 7: two tabs on the local server, the first a partner page, and a hidden third.
QByteArray modelJson(const testsupport::HttpTestServer &server)
{
    // Only the first tab has an encryptParam, which makes its address gain the partner query. The
    // hidden tab must get a page but no button.
    const QJsonArray tabs {
        QJsonObject { { "tabName", "tab_a" }, { "url", server.url("/tabA").toString() }, { "encryptParam", "Ostrel" } },
        QJsonObject { { "tabName", "tab_b" }, { "url", server.url("/tabB").toString() } },
        QJsonObject { { "tabName", "tab_c" }, { "url", server.url("/tabC").toString() }, { "hidden", 1 } },
    };
    return QJsonDocument(QJsonObject { { "devTab", tabs } }).toJson();
}

// The neighbours keep references to the cloud, session and selection members and take the tree's
// path, so those are declared before them. The controller is optional because it may be built only
// when the server, the models and the token reply are ready.
class MainWindowDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The addresses used below are made from the server, so it has to listen first.
        ASSERT_TRUE(server.listen());
        // Five minutes between polls leaves just the poll made on arrival in the recorded frames.
        settings.emplace(QMap<QString, QString> { { "device/batteryPollIntervalMs", "300000" } });
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(server.url("/api").toString());
        tree.addModel(QStringLiteral("07.Seven"), modelJson(server));
        setToken({});
        // A starting token unlike the server's "tok-1", so a test can tell whether the answer was
        // taken.
        session.setUserToken(QStringLiteral("tok-0"));
        controller.emplace(home.neighbours());
        controller->showWindow();
    }

    void TearDown() override
    {
        // The window goes while the local server's address is still set, and before the session
        // and neighbours it works on.
        controller.reset();
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase);
    }

    void setToken(const testsupport::CannedReply &reply)
    {
        testsupport::CannedReply answer = reply;
        // An empty body stands for the successful answer, while the other fields are kept: {
        // .delayMs = 300 } gives "tok-1" after 300 ms. A failing reply therefore has to bring a
        // body of its own, such as "{}".
        if (answer.body.isEmpty())
            answer.body = R"({"resp_code":"0","datas":"tok-1"})";
        server.setReply("POST", TokenPath, answer);
    }

    void plugMouse()
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        // Matches the "07.Seven" folder added in SetUp(), from which this mouse gets its tabs.
        mouse->deviceNum = 7;
        mouse->sn = QStringLiteral("SN-7");
        mouse->deviceConnectionMode = 1;
        mouse->vid = 0x0A12;
        mouse->pid = 0x00B3;
        // The item must be in the session before the post, because the window reads the session
        // when it is notified.
        session.setMouseInfoItem(mouse);
        refresh();
    }

    void unplugMouse()
    {
        // A fresh item without a serial number is what the window takes for no mouse.
        session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
        refresh();
    }

    static void refresh()
    {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::RefreshView));
    }

    HomeViewController &view() { return controller->homeVc(); }

    QStringList containerPaths()
    {
        QStringList paths;
        // The device page is a local file whose path depends on the machine, so it is named
        // "device". For the others only the path is kept, without the server's port or the partner
        // query.
        for (const PageContainer *container : view().webViewList())
            paths << (container->pageUrl().scheme() == "file" ? QStringLiteral("device") : container->pageUrl().path());
        return paths;
    }

    bool pagesBuilt()
    {
        // An empty list is the sign of waiting, so this is meaningful only after the previous
        // mouse's pages have been cleared; otherwise it returns true at once.
        return testsupport::processEventsUntil([this] { return !view().webViewList().isEmpty(); });
    }

    testsupport::HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    QString savedBase;
    testsupport::BuiltinConfigTree tree;
    RVUserInfoData session;
    NotFoundCloudConfiguration cloud;
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home { cloud, session, selection.dependencies(), tree.path() };
    std::optional<HomeWindowController> controller;
};

// Arrival: the first battery poll at once, the token with the mouse's fields, then the tabs
// and the pages of every tab (the hidden one too) with the highlighted tab's on top; loss
// clears them all.
TEST_F(MainWindowDevice, AMouseGetsItsTabsTokenPollAndPagesAndLosesThemWhenItGoes)
{
    EXPECT_EQ(view().shownContainer(), &view().deviceView());
    EXPECT_EQ(view().deviceView().pageUrl().fragment(), QStringLiteral("/noDevice"));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // Held in an optional so that the capture can end before the test does.
    std::optional<testsupport::StdoutCapture> log(std::in_place);
    plugMouse();
    // No events have been processed since the post, so the token's answer cannot have arrived yet.
    EXPECT_FALSE(view().topBarView().buttonWithTag(240)) << "the tab buttons come with the pages";
    // Comparing the whole list also proves that just one frame was sent.
    EXPECT_EQ(home.usb.frames, QStringList { "0a 04 a0 00 00" });
    EXPECT_TRUE(view().isPolling());
    ASSERT_TRUE(pagesBuilt());
    EXPECT_TRUE(view().topBarView().buttonWithTag(240));
    // Tags count from 240 by position in the list, so the third tab would have 242.
    EXPECT_FALSE(view().topBarView().buttonWithTag(242)) << "no button for the hidden tab";

    // The device home page comes after the configured tabs, which makes four pages for three tabs.
    EXPECT_EQ(containerPaths(), (QStringList { "/tabA", "/tabB", "/tabC", "device" }));
    EXPECT_EQ(session.userToken(), QStringLiteral("tok-1"));
    ASSERT_EQ(server.requests().size(), 1u);
    const QJsonObject sent = QJsonDocument::fromJson(server.requests()[0].body).object();
    EXPECT_EQ(sent.value("model").toString(), "7");
    EXPECT_EQ(sent.value("sn").toString(), "SN-7");
    // The ids go out as text with four upper-case hex digits: 0x0A12 keeps its leading zero.
    EXPECT_EQ(sent.value("vid").toString(), "0x0A12");
    EXPECT_EQ(sent.value("pid").toString(), "0x00B3");
    // The test leaves home.bleUuid empty, and the field is then left out instead of being sent
    // empty.
    EXPECT_FALSE(sent.contains("uuid"));
    // The sign is the time of the request in milliseconds, so it must lie between the moment
    // before the plug and now.
    const qint64 sign = sent.value("sign").toString().toLongLong();
    EXPECT_GE(sign, before);
    EXPECT_LE(sign, QDateTime::currentMSecsSinceEpoch());

    PageContainer *deviceTab = view().webViewList().last();
    // Asks whether the page itself is hidden within its parent, whatever the state of the window
    // around it.
    EXPECT_FALSE(deviceTab->isVisibleTo(deviceTab->parentWidget()));
    EXPECT_EQ(home.config.webView(), &deviceTab->scriptHost()) << "usage events go to the device tab";
    EXPECT_EQ(view().webViewList()[0]->pageUrl().query(QUrl::FullyDecoded),
        QStringLiteral("thirdSource=Brindle&thirdUserId=SN-7&thirdUserName=&thirdPhone=&isRequest=F"));
    // The cast holds because the default page maker creates this type alone.
    EXPECT_EQ(static_cast<testsupport::PlainPageContainer *>(view().webViewList()[0])->requestedTimeoutMs, 30000);
    EXPECT_EQ(view().tabIndex(), 240);
    EXPECT_EQ(view().shownContainer(), view().webViewList()[0]) << "the highlighted tab's page is on top";
    // The token and the partner query carry secrets: the log, which users mail, has neither.
    const QString logged = log->text();
    // The text is copied first, then the capture ends, so that failures of the checks below are
    // printed normally.
    log.reset();
    // The server sent "datas":"tok-1" as well; the logged answer must have lost that field.
    EXPECT_TRUE(logged.contains(R"(update message--{"resp_code":"0"})")) << qPrintable(logged);
    EXPECT_TRUE(logged.contains("urlstr == " + server.url("/tabA").toString()));
    EXPECT_FALSE(logged.contains("tok-1"));
    EXPECT_FALSE(logged.contains("thirdUserId"));

    unplugMouse();
    EXPECT_TRUE(view().webViewList().isEmpty());
    EXPECT_EQ(view().shownContainer(), &view().deviceView());
    EXPECT_FALSE(view().isPolling());
    EXPECT_FALSE(view().topBarView().buttonWithTag(240));
}

// With the token request still out, a second refresh adds nothing; a mouse gone before the
// request ends builds nothing and leaves the token as it was.
TEST_F(MainWindowDevice, OneBuildPerArrivalAndNoneAfterTheMouseWent)
{
    setToken({ .delayMs = 300 });
    plugMouse();
    refresh();
    ASSERT_TRUE(pagesBuilt());
    // Gives a wrongly started second build time to show itself, as more than four pages or a
    // second request.
    testsupport::processEventsFor(100);
    EXPECT_EQ(view().webViewList().size(), 4);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(home.usb.frames.size(), 1);

    unplugMouse();
    // The first arrival left "tok-1" behind; without this the check below could not tell an
    // ignored answer from an accepted one.
    session.setUserToken(QStringLiteral("tok-0"));
    plugMouse();
    // The server counts requests from the start of the test, so 2 means that this arrival's
    // request is out before the mouse goes.
    ASSERT_TRUE(server.waitForRequests(2));
    unplugMouse();
    // Twice the reply's delay of 300 ms, so the late answer has come in by the time of the checks.
    testsupport::processEventsFor(600);
    EXPECT_TRUE(view().webViewList().isEmpty());
    EXPECT_EQ(session.userToken(), QStringLiteral("tok-0"));
    EXPECT_EQ(view().shownContainer(), &view().deviceView());
    // A build still marked as pending would keep the next arrival from starting its own.
    EXPECT_FALSE(view().isBuildPending());

    plugMouse();
    ASSERT_TRUE(pagesBuilt()) << "the next arrival builds again";
    EXPECT_EQ(view().webViewList().size(), 4);
}

// A failed token request or a refusing answer still builds the pages; the token stays.
TEST_F(MainWindowDevice, TheTokenStaysWhenItsRequestFails)
{
    // The first reply fails at the HTTP level. The second arrives well but carries a refusing code
    // along with a token, "tok-x", which must not be taken.
    for (const testsupport::CannedReply &reply : { testsupport::CannedReply { .status = 500, .body = "{}" },
             testsupport::CannedReply { .body = R"({"resp_code":"7","datas":"tok-x"})" } }) {
        setToken(reply);
        plugMouse();
        ASSERT_TRUE(pagesBuilt());
        EXPECT_EQ(session.userToken(), QStringLiteral("tok-0"));
        // Clears the pages, so the next round's wait is for a new build.
        unplugMouse();
    }
}

// A tag is turned into a list position by subtracting 240. With four pages 240 to 243 are valid,
// and 250 gives position 10, which no page has.
TEST_F(MainWindowDevice, TabChoiceShowsItsPageAndOpenAppChoosesTheSecondTab)
{
    plugMouse();
    ASSERT_TRUE(pagesBuilt());

    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::OpenApp));
    EXPECT_EQ(view().tabIndex(), 241);
    EXPECT_EQ(view().shownContainer(), view().webViewList()[1]);
    EXPECT_EQ(home.config.tabModel()->tabName, QStringLiteral("tab_b"));

    view().topTabAction(243);
    EXPECT_EQ(view().shownContainer(), view().webViewList()[3]) << "the device tab";
    // Copied before the bad choice, to compare with the model afterwards.
    const std::optional<DeviceConfigModel> deviceTab = home.config.tabModel();
    view().topTabAction(250);
    EXPECT_EQ(view().shownContainer(), nullptr) << "a position outside the list shows nothing";
    EXPECT_EQ(home.config.tabModel(), deviceTab) << "the tab model stays";
}

TEST_F(MainWindowDevice, MaximisingTwiceRestoresTheWindow)
{
    QWidget *window = controller->window();
    // The expected geometry comes from the controller's own static function, so the test does not
    // depend on the screen's size.
    const QRect restored = HomeViewController::restoredFrame();
    view().maxBtn()->click();
    EXPECT_TRUE(view().isMax());
    EXPECT_NE(window->geometry().size(), restored.size());
    view().maxBtn()->click();
    EXPECT_FALSE(view().isMax());
    EXPECT_EQ(window->geometry(), restored);
}

// The menu's entries and the settings button open the one secondary window, which first
// loads the settings page; the settings button opens the settings page whatever page the
// window held.
TEST_F(MainWindowDevice, MenuEntriesAndTheSettingsButtonOpenTheSecondaryWindow)
{
    view().menuOperationWith(HomeMenuView::FeedbackTag);
    view().settingBtn()->click();
    view().menuOperationWith(HomeMenuView::SupportTag);
    // A tag that no entry has ends at the settings page, as the last event shows.
    view().menuOperationWith(999);
    const QStringList events = home.secondaryWindows.events;
    // Takes everything from the third word on, so "url 1 <address>" gives the address, and its
    // fragment is the page's route. A "show" event would give an empty route.
    const auto route = [](const QString &event) { return QUrl(event.section(' ', 2)).fragment(); };
    // One address from the creation of the window, then a show and an address for each of the four
    // openings: 1 + 4 x 2 = 9.
    ASSERT_EQ(events.size(), 9);
    EXPECT_EQ(route(events[0]), "/settings");
    EXPECT_EQ(events[1], "show 1");
    EXPECT_EQ(route(events[2]), "/feedback");
    EXPECT_EQ(events[3], "show 1");
    EXPECT_EQ(route(events[4]), "/settings") << "the settings button";
    EXPECT_EQ(route(events[6]), "/service");
    EXPECT_EQ(route(events[8]), "/settings");
    EXPECT_EQ(home.secondaryWindows.made, 1);
    EXPECT_TRUE(view().addBtn()->isHidden());
    EXPECT_TRUE(view().refreshBtn()->isHidden());
    // Two calls must return the same object, so the update window is made once and kept.
    EXPECT_EQ(&view().updatetWindow(), &view().updatetWindow());
}

// A row the user stored with a partner key loads as stored unless its host is the host of a
// configured tab with that key (the first test shows one that is): the partner query
// carries the mouse's identity.
TEST_F(MainWindowDevice, PartnerQueriesOnlyForTheConfiguredHostsOfTheirKey)
{
    const QJsonArray tabs { QJsonObject {
        { "tabName", "tab_a" }, { "url", server.url("/tabA").toString() }, { "encryptParam", "Ostrel" } } };
    tree.addModel(QStringLiteral("08.Eight"),
        QJsonDocument(QJsonObject { { "showHiddenTab", true }, { "devTab", tabs } }).toJson());
    // Has the partner key of the configured tab but another host, so the key alone must not earn
    // it the query.
    DeviceConfigModel mine;
    mine.deviceNumer = 8;
    mine.tabName = QStringLiteral("mine");
    mine.url = QStringLiteral("http://elsewhere.invalid/mine");
    mine.encryptParam = QStringLiteral("Ostrel");
    mine.tabId = QStringLiteral("8AI_9");
    auto mouse = std::make_shared<RVMouseInfoItem>();
    mouse->deviceNum = 8;
    mouse->sn = QStringLiteral("SN-8");
    mouse->deviceConnectionMode = 1;
    session.setMouseInfoItem(mouse);
    // Saved between setting the mouse and the refresh, so the row is already stored when the tabs
    // are gathered; plugMouse() would leave no room for this step.
    home.config.saveAiTabToFmdb({ mine });
    refresh();
    ASSERT_TRUE(pagesBuilt());

    QStringList addresses;
    for (const PageContainer *container : view().webViewList())
        addresses << container->pageUrl().toString();
    // Compares whole addresses, query included, so an added partner query would make this fail.
    EXPECT_TRUE(addresses.contains("http://elsewhere.invalid/mine")) << qPrintable(addresses.join(' '));
}

} // namespace
