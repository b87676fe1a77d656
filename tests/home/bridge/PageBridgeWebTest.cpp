/*
 * Loads pages into real web containers, lets their scripts post requests over the bridge, and
 * reads the outcome back with further scripts. A request names a page function in onSuccess, and
 * the application answers by calling that function with an envelope. Both directions are
 * asynchronous, so the tests run the event loop until a window variable, a log line or a stored
 * value appears. Two local servers give the same pages under different origins, one of them
 * configured as a tab, because the right to ask depends on the page's address. Pushes, which the
 * application sends unasked, take the same way into the page.
 */
#include "base/util/NotificationCenter.h"
#include "device/config/CloudImageSource.h"
#include "device/config/MKeyManager.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "home/bridge/DeviceRequests.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/web/LocalHtmlManager.h"
#include "home/web/PageClassifier.h"
#include "home/web/PageScripts.h"
#include "tests/device/protocol/RecordingBleFrameWriter.h"
#include "tests/home/bridge/PageBridgeStack.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Keeps the callbacks instead of answering, so a test decides when an item is chosen. Calling one
// chooses an item; destroying it uncalled stands for a cancelled dialog.
class PendingChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &target)> chosen) override
    {
        pending.push_back(std::move(chosen));
    }
    std::vector<std::function<void(const QString &)>> pending;
};

using PageScripts::quoted;

// A package name is a folder under pages: common gives pages/common/index.html in the resources.
QUrl localPage(const QString &package)
{
    return QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages/%1/index.html").arg(package)));
}

// Page containers of the application over the real bridge: the dispatcher with the requests
// it answers itself, the pages' classifier, and a configured web tab served on 127.0.0.1.
class PageBridge : public ::testing::Test
{
protected:
    // The order is fixed: the servers must listen before their addresses can go into the tab
    // configuration, the scene needs that configuration, and the bridge needs the scene. That is
    // why the last two are pointers filled in here.
    PageBridge()
    {
        EXPECT_TRUE(server.listen());
        EXPECT_TRUE(otherServer.listen());
        const testsupport::CannedReply page { .contentType = "text/html", .body = "<p id=page>page</p>" };
        // Both servers answer the same paths with the same bodies, so a difference between them in
        // a test can come from the origin alone.
        for (testsupport::HttpTestServer *each : { &server, &otherServer }) {
            each->setReply("GET", QStringLiteral("/tab"), page);
            // The frame tries to post a request and then tells its parent how that went: posted or
            // no bridge, followed directly by the type of qt in its own world.
            each->setReply("GET", QStringLiteral("/frame"),
                { .contentType = "text/html",
                    .body = "<script>var r='';try{window.webkit.messageHandlers.CefViewQuery.postMessage("
                            "{request:'app/userArea',onSuccess:'got'});r='posted';}catch(e){r='no bridge';}"
                            "parent.postMessage(r+(typeof qt),'*');</script>" });
        }
        const QByteArray tabs = QJsonDocument(
            QJsonObject { { QStringLiteral("devTab"),
                              QJsonArray { QJsonObject { { QStringLiteral("tabName"), QStringLiteral("tab") },
                                  { QStringLiteral("url"), server.url(QStringLiteral("/tab")).toString() },
                                  { QStringLiteral("hidden"), 0 } } } },
                { QStringLiteral("showHiddenTab"),
                    true } }).toJson(QJsonDocument::Compact);
        scene = std::make_unique<testsupport::WebScene>(tabs);
        // The battery and token values that the answers and pushes in the tests are compared with.
        scene->session.mouseInfoItem()->power = 85;
        scene->session.setUserToken(QStringLiteral("token-7"));
        bridge = std::make_unique<testsupport::PageBridgeStack>(*scene, notifications, chooser);
    }

    std::unique_ptr<HomeContentView> container() { return bridge->container(); }

    static bool load(HomeContentView &view, const QUrl &url) { return testsupport::loadPage(view.webView(), url); }

    // Scripts run in the page's own world unless told otherwise. The channel object lives in the
    // application world, whose globals the page cannot see, and the reverse.
    static QVariant run(HomeContentView &view, const QString &script,
        QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld)
    {
        return testsupport::runInPage(view, script, world);
    }

    static bool waitFor(HomeContentView &view, const QString &condition, int timeoutMs = 10000)
    {
        return testsupport::waitInPage(view, condition, timeoutMs);
    }

    // Posts the request with a callback that keeps the envelope in window.__answers[key].
    static void post(HomeContentView &view, const QString &request, const QString &key)
    {
        // Both values go in with a single arg call, which replaces in one pass; with two chained
        // calls a %2 inside the request text would be replaced as well. The key doubles as the
        // name of the callback, so it must be a valid function name or the bridge will not call
        // it.
        run(view,
            QStringLiteral("window.__answers = window.__answers || {};"
                           "window[%2] = function (e) { window.__answers[%2] = e; };"
                           "window.webkit.messageHandlers.CefViewQuery.postMessage({request: %1, onSuccess: %2});")
                .arg(quoted(request), quoted(key)));
    }

    static QJsonValue answerOf(HomeContentView &view, const QString &key)
    {
        const QVariant value
            = run(view, QStringLiteral("JSON.stringify((window.__answers || {})[%1])").arg(quoted(key)));
        // Stringifying a missing answer gives undefined, which arrives as an invalid or empty
        // value. It is reported as Undefined, so that waiting code can tell no answer yet from an
        // answer.
        if (!value.isValid() || value.toString().isEmpty())
            return QJsonValue::Undefined;
        // Wrapped in brackets because the parser accepts just an array or object at the top level;
        // this way an answer of any JSON type can be read.
        return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(value.toString()).toUtf8()).array().at(0);
    }

    // Whether the request is answered within the time; the answer lands in window.__answers.
    static bool answered(HomeContentView &view, const QString &request, int timeoutMs = 5000)
    {
        // The letter in front makes the hash a valid function name. The same request always gets
        // the same key, so asking it twice on one page would find the first answer still stored;
        // use post with another key for that.
        const QString key = QStringLiteral("k%1").arg(qHash(request));
        post(view, request, key);
        // False means that the time ran out, which is also how tests establish that a request was
        // refused.
        return testsupport::processEventsUntil([&] { return !answerOf(view, key).isUndefined(); }, timeoutMs);
    }

    testsupport::HttpTestServer server;
    testsupport::HttpTestServer otherServer;
    std::unique_ptr<testsupport::WebScene> scene;
    NotificationCenter notifications;
    PendingChooser chooser;
    // Declared last and so destroyed first, while the scene, notifications and chooser it refers
    // to still exist. Containers are locals of the tests and are gone before that.
    std::unique_ptr<testsupport::PageBridgeStack> bridge;
};

TEST_F(PageBridge, ALocalPageReadsTheBatteryTokenAndUserAreaFromTheApplication)
{
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    // A script's result is returned without waiting for promises, so the answers are parked in a
    // window variable. Promise.all keeps the order of the requests, whichever answer comes first.
    run(*view,
        QStringLiteral("Promise.all([Kit.request('device/getBatteryValue'), Kit.request('device/deviceToken'),"
                       "Kit.request('app/userArea')]).then(function (v) { window.__read = JSON.stringify(v); })"));
    ASSERT_TRUE(waitFor(*view, QStringLiteral("window.__read")));
    const QJsonArray envelopes
        = QJsonDocument::fromJson(run(*view, QStringLiteral("window.__read")).toString().toUtf8()).array();
    ASSERT_EQ(envelopes.size(), 3);
    // Compares the whole envelope once; the other two answers are checked by their data.
    EXPECT_EQ(envelopes[0].toObject(),
        (QJsonObject { { "message", QStringLiteral("获取成功") }, { "code", 0 },
            { "data", QJsonObject { { "batteryValue", "85.00" } } }, { "request", "device/getBatteryValue" } }));
    EXPECT_EQ(envelopes[1].toObject().value("data"), (QJsonObject { { "deviceToken", "token-7" } }));
    EXPECT_EQ(envelopes[2].toObject().value("data"), (QJsonArray { "111", "222" }));
}

TEST_F(PageBridge, TheChooserAnswersJsonTextAndACancelledOneNothing)
{
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    // The request stays open until the saved callback is called, so the test first waits for the
    // chooser to have been asked.
    post(*view, QStringLiteral("operation/openDialog"), QStringLiteral("chosen"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return chooser.pending.size() == 1; }));
    chooser.pending.front()(QStringLiteral("file:///home/u/notes.txt"));
    ASSERT_TRUE(
        testsupport::processEventsUntil([&] { return !answerOf(*view, QStringLiteral("chosen")).isUndefined(); }));
    // The data is a string that itself holds JSON text, unlike the objects and arrays of other
    // requests, so it is parsed a second time.
    const QJsonValue data = answerOf(*view, QStringLiteral("chosen")).toObject().value("data");
    ASSERT_TRUE(data.isString());
    EXPECT_EQ(QJsonDocument::fromJson(data.toString().toUtf8()).object(),
        (QJsonObject { { "path", "file:///home/u/notes.txt" } }));

    post(*view, QStringLiteral("operation/openDialog"), QStringLiteral("cancelled"));
    // The first callback is still in the list, hence two.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return chooser.pending.size() == 2; }));
    // Destroys the saved callbacks without calling the second one, which is the cancelled case.
    chooser.pending.clear();
    // An answer that must not come gives nothing to wait for, so the loop runs for a second before
    // looking.
    testsupport::processEventsFor(1000);
    EXPECT_TRUE(answerOf(*view, QStringLiteral("cancelled")).isUndefined());
}

TEST_F(PageBridge, AnAnswerForAPageThatHasNavigatedSinceIsDropped)
{
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    post(*view, QStringLiteral("operation/openDialog"), QStringLiteral("late"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return chooser.pending.size() == 1; }));
    // Leaves the page while its request is still open.
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("common"))));
    // Gives the new page a function of the same name. Without it a late answer would find nothing
    // to call, and the test would pass even if the answer had been delivered.
    run(*view, QStringLiteral("window.late = function (e) { window.__late = e; };"));
    testsupport::StdoutCapture log;
    chooser.pending.front()(QStringLiteral("file:///home/u/late.txt"));
    testsupport::processEventsFor(500);
    EXPECT_FALSE(run(*view, QStringLiteral("!!window.__late")).toBool());
    // The dropped answer leaves a log line, which shows that it was turned away and did not just
    // fail to arrive in time.
    EXPECT_TRUE(log.text().contains(QStringLiteral("navigated since")));
}

TEST_F(PageBridge, EveryLiveContainerGetsThePushes)
{
    auto first = container();
    auto second = container();
    for (HomeContentView *view : { first.get(), second.get() }) {
        ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
        // Replaces the functions the application calls for a push with ones that keep their
        // argument, in both containers, before anything is posted.
        run(*view,
            QStringLiteral("window.updateBattery = function (v) { window.__battery = v; };"
                           "window.onDeviceCallback = function (e) { window.__clock = JSON.stringify(e); };"
                           "window.setLang = function (c) { window.__lang = c; };"));
    }
    // Posted once each; both containers listen to the same notification centre.
    notifications.post(QStringLiteral("RefreshPowerNotification"));
    notifications.post(QStringLiteral("CheckServerTimeInterval"));
    notifications.post(QStringLiteral("RefreshLanguageNotification"));
    for (HomeContentView *view : { first.get(), second.get() }) {
        ASSERT_TRUE(waitFor(*view, QStringLiteral("window.__battery && window.__clock && window.__lang")));
        // The push sends the level with six decimals, whereas the battery request answers 85.00.
        EXPECT_EQ(run(*view, QStringLiteral("window.__battery")).toString(), QStringLiteral("85.000000"));
        EXPECT_EQ(run(*view, QStringLiteral("window.__lang")).toString(), scene->language.readWebLanguageCode());
        const QJsonObject clock
            = QJsonDocument::fromJson(run(*view, QStringLiteral("window.__clock")).toString().toUtf8()).object();
        EXPECT_EQ(clock.value("request").toString(), QStringLiteral("operation/oneKeyDetect"));
        // The clock push looks like an answer to the diagnosis, with the result as JSON text in
        // data. Its deviceError is 3, a code the direct answer to the diagnosis does not give in
        // these tests.
        EXPECT_EQ(QJsonDocument::fromJson(clock.value("data").toString().toUtf8()).object(),
            (QJsonObject { { "desc", "" }, { "deviceCode", 0 }, { "deviceError", 3 } }));
    }
}

TEST_F(PageBridge, WhoMayAskDependsOnTheMainFramesCurrentAddress)
{
    auto view = container();
    // Same host, different ports, which makes them two origins.
    const QUrl configured = server.url(QStringLiteral("/tab"));
    const QUrl other = otherServer.url(QStringLiteral("/tab"));
    struct Step {
        const char *name;
        QUrl page;
        const char *request;
        bool answered;
        int loggedLines; // once per page origin and kind of refusal
    };
    // The steps share one container and build on each other. The last one is refused like the
    // fourth but expects no line, because that origin and kind have been logged already; moving or
    // removing a step changes these counts.
    const Step steps[] = {
        { "local page, a local action", localPage(QStringLiteral("deskloom_test")), "app/sendEmail?content=x", true,
            0 },
        { "configured origin, allowed", configured, "app/userArea", true, 0 },
        { "configured origin, acts on this machine", configured, "app/appSetting", false, 1 },
        { "other origin on 127.0.0.1", other, "app/userArea", false, 1 },
        // Back on the configured page, then navigated elsewhere: the current address counts.
        { "configured page navigated elsewhere", configured, "", true, 0 },
        { "", other, "device/getBatteryValue", false, 0 },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(load(*view, step.page));
        // A step without a request just loads its page, to set the starting point for the next
        // one.
        if (QByteArray(step.request).isEmpty())
            continue;
        testsupport::StdoutCapture log;
        // A refusal always uses up its whole waiting time, so it gets a shorter one than an
        // expected answer.
        EXPECT_EQ(answered(*view, QString::fromLatin1(step.request), step.answered ? 5000 : 1500), step.answered);
        EXPECT_EQ(log.text().count(QStringLiteral("not answered")), step.loggedLines) << log.text().toStdString();
    }
}

// Large refused requests, sent again and again, give one short line per kind and page
// origin; a reload of the page adds none.
TEST_F(PageBridge, RefusedRequestsAreLoggedOncePerPageAndKindAndCutShort)
{
    auto view = container();
    // Each run posts 40 messages of over 256 KiB: 20 requests that a web tab may not make and 20
    // messages without a request text. The counter makes every text different, so lines cannot be
    // merged just because their texts are equal.
    const QString floods = QStringLiteral(
        "var big = 'x'.repeat(256 * 1024);"
        "for (var i = 0; i < 20; ++i) {"
        "  window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/sendEmail?content=' + big + i,"
        "    onSuccess: 'got'});"
        "  window.webkit.messageHandlers.CefViewQuery.postMessage({onSuccess: big + i});"
        "}");
    // The second round loads the same address again and expects no lines, so the memory of what
    // was logged has to survive a reload.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(load(*view, server.url(QStringLiteral("/tab"))));
        testsupport::StdoutCapture log;
        run(*view, floods);
        // Answered after every message posted before it.
        ASSERT_TRUE(answered(*view, QStringLiteral("app/userArea"), 20000));
        EXPECT_EQ(log.text().count(QStringLiteral("Page request of a page that may not ask it")), round == 0 ? 1 : 0);
        EXPECT_EQ(log.text().count(QStringLiteral("Page request without a request text")), round == 0 ? 1 : 0);
        // A single message written out in full would exceed this limit more than a hundred times
        // over.
        EXPECT_LT(log.text().size(), 2000) << log.text().left(2000).toStdString();
    }

    // This origin may not ask at all, so its messages are turned away before their kind matters,
    // and both sorts together give one line.
    ASSERT_TRUE(load(*view, otherServer.url(QStringLiteral("/tab"))));
    testsupport::StdoutCapture log;
    run(*view, floods);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.text().contains(QStringLiteral("Message of a page that may not ask")); }));
    // No answer can mark the end of the flood here, so after the first line the loop runs another
    // second to catch any further ones.
    testsupport::processEventsFor(1000);
    EXPECT_EQ(log.text().count(QStringLiteral("not answered")), 1);
    EXPECT_LT(log.text().size(), 1000) << log.text().left(1000).toStdString();
}

TEST_F(PageBridge, ACrossOriginFrameInALocalPageCannotReachTheBridge)
{
    // The shipped pages allow no frames: a local page of a pages folder of the test's own.
    const QString pages = testsupport::makeTemporaryFolder(QStringLiteral("frame-pages"));
    ASSERT_TRUE(QDir().mkpath(pages + QStringLiteral("/probe")));
    QFile index(pages + QStringLiteral("/probe/index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("<!doctype html><body><p>probe</p></body>");
    index.close();
    // Over the test's own folder, which is what makes the probe page count as a local page.
    LocalHtmlManager localPages(scene->config, pages);
    PageClassifier classifier(scene->config, localPages);
    HomeWebContext frameContext = bridge->context;
    // Takes everything from the stack's context except the classifier. The classifier and the
    // local pages are declared before the view, so they outlive it.
    const HomeWebContext withProbe { .profile = frameContext.profile,
        .downloads = frameContext.downloads,
        .fileDialogs = frameContext.fileDialogs,
        .workspace = frameContext.workspace,
        .rules = frameContext.rules,
        .pages = classifier,
        .language = frameContext.language,
        .session = frameContext.session };
    HomeContentView view(
        { .web = withProbe, .bridge = bridge->manager, .notifications = notifications, .session = scene->session });
    view.show();
    // Local pages may not load remote content at all; lifted here so that a remote frame exists.
    view.webView().homePage().settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    const QUrl probe = QUrl::fromLocalFile(pages + QStringLiteral("/probe/index.html"));
    // This check and the answered request below are the control: the page is local and its main
    // frame does reach the bridge, so the frame's failure cannot come from a bridge that does not
    // work.
    ASSERT_EQ(classifier.classify(probe), PageClassifier::Kind::LocalPage);
    ASSERT_TRUE(load(view, probe));
    ASSERT_TRUE(answered(view, QStringLiteral("app/userArea")));

    testsupport::StdoutCapture log;
    // The frame names got as its callback. It is defined in the main frame, where an answer would
    // be delivered, so a request that slipped through would set the flag. The listener has to be
    // in place before the frame is added.
    run(view,
        QStringLiteral("window.addEventListener('message', function (e) { window.__frame = String(e.data); });"
                       "window.got = function () { window.__frameAnswered = true; };"
                       "var f = document.createElement('iframe'); f.src = %1; document.body.appendChild(f);")
            .arg(quoted(otherServer.url(QStringLiteral("/frame")).toString())));
    ASSERT_TRUE(waitFor(view, QStringLiteral("window.__frame")));
    // The two halves of the frame's message: posting threw, and qt is undefined there too.
    EXPECT_EQ(run(view, QStringLiteral("window.__frame")).toString(), QStringLiteral("no bridgeundefined"));
    testsupport::processEventsFor(500);
    EXPECT_FALSE(run(view, QStringLiteral("!!window.__frameAnswered")).toBool());
    EXPECT_FALSE(log.text().contains(QStringLiteral("requestUrl ==")));
}

TEST_F(PageBridge, ACallbackThatIsNoFunctionNameIsNotCalled)
{
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    testsupport::StdoutCapture log;
    // The callback text ends in the name of a real function, so evaluating it as script would set
    // the flag.
    run(*view,
        QStringLiteral("window.x = function () { window.__called = true; };"
                       "window.webkit.messageHandlers.CefViewQuery.postMessage("
                       "{request: 'app/userArea', onSuccess: 'alert(1);x'});"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return log.text().contains(QStringLiteral("not called")); }));
    testsupport::processEventsFor(300);
    EXPECT_FALSE(run(*view, QStringLiteral("!!window.__called")).toBool());
    // A dotted path is a name.
    run(*view,
        QStringLiteral("window.ns = { cb: function (e) { window.__dotted = e.data; } };"
                       "window.webkit.messageHandlers.CefViewQuery.postMessage("
                       "{request: 'app/userArea', onSuccess: 'ns.cb'});"));
    // The answer's data is the pair 111 and 222; index 1 picks the second.
    EXPECT_TRUE(waitFor(*view, QStringLiteral("window.__dotted && window.__dotted[1] === '222'")));
}

TEST_F(PageBridge, TheChannelObjectIsOutOfThePagesReachAndSurvivesItsOtherMembers)
{
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    // The page's own world has no qt, so its scripts cannot open a channel themselves.
    EXPECT_EQ(run(*view, QStringLiteral("typeof qt")).toString(), QStringLiteral("undefined"));

    // Even a script in the channel's own world that calls the object's inherited members
    // leaves the bridge working.
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    ASSERT_TRUE(channelScript.open(QIODevice::ReadOnly));
    // Joins the channel library and the script into one source and runs it in the world where the
    // transport exists. It renames the object, asks for its deletion, connects to its destroyed
    // signal and sends text that is not JSON, an array and an empty object.
    run(*view,
        QString::fromUtf8(channelScript.readAll())
            + QStringLiteral("new QWebChannel(qt.webChannelTransport, function (channel) {"
                             "  var o = channel.objects.deskloomBridge; o.objectName = 'x'; o.deleteLater();"
                             "  if (o.destroyed) o.destroyed.connect(function () {});"
                             "  o.CefViewQuery('not json'); o.CefViewQuery('[1]'); o.PlaySound('{}');"
                             "  window.__tampered = true; });"),
        QWebEngineScript::ApplicationWorld);
    // The channel calls the script back only after a round trip to the application.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        // The flag was set in the application world and has to be read there; the page's world
        // would show it as undefined.
        return run(*view, QStringLiteral("window.__tampered === true"), QWebEngineScript::ApplicationWorld).toBool();
    }));
    // The deletion was requested before this, so an answer proves that the object is still there
    // and working.
    EXPECT_TRUE(answered(*view, QStringLiteral("app/userArea")));
}

TEST_F(PageBridge, RequestsPostedBeforeTheChannelIsUpAreAnswered)
{
    auto view = container();
    QWebEngineScript early;
    // At document creation the script runs before those of the page, at a point where the
    // connection to the application may not be ready.
    early.setInjectionPoint(QWebEngineScript::DocumentCreation);
    early.setWorldId(QWebEngineScript::MainWorld);
    early.setSourceCode(QStringLiteral("window.early = function (e) { window.__early = e.data; };"
                                       "window.webkit.messageHandlers.CefViewQuery.postMessage("
                                       "{request: 'device/getIsFirstOpenedStatus', onSuccess: 'early'});"));
    // Inserted before the load, since a script added later takes effect from the next document on.
    view->webView().homePage().scripts().insert(early);
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
    EXPECT_TRUE(waitFor(*view, QStringLiteral("window.__early && window.__early.isFirstOpened === 0")));
}

QUrl commonRoute(const QString &route)
{
    // The common page picks its view from the fragment: /settings gives
    // pages/common/index.html#/settings.
    QUrl page = localPage(QStringLiteral("common"));
    page.setFragment(route);
    return page;
}

TEST_F(PageBridge, TheSettingsPageRunsTheDiagnosisShowsTheClockPushAndTheStatusList)
{
    // The server's clock is 300 seconds ahead, beyond the 120 second limit, so the diagnosis leads
    // to a clock push.
    server.setReply("GET", QStringLiteral("/api/api-product/ipBlack/getClientIpAddress"),
        { .headers = { { "Date",
              QLocale::c()
                  .toString(
                      QDateTime::currentDateTimeUtc().addSecs(300), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                  .toLatin1() } } });
    bridge->operations.requests.setBaseUrl(server.url(QStringLiteral("/api")).toString());
    // Keeps the network check from failing, so that the clock is what the page ends up warning
    // about.
    scene->session.setNetStatus(2);
    auto view = container();
    ASSERT_TRUE(load(*view, commonRoute(QStringLiteral("/settings"))));
    ASSERT_TRUE(waitFor(*view, QStringLiteral("document.getElementById('run-diagnosis')")));
    // Wraps the page's own handler: the push is recorded and then passed on, so the page still
    // shows it. The wrapping comes before the click, or the push could arrive unrecorded.
    run(*view,
        QStringLiteral("window.__pushes = []; var shown = window.onDeviceCallback;"
                       "window.onDeviceCallback = function (e) { window.__pushes.push(e); shown(e); };"
                       "document.getElementById('run-diagnosis').click();"));
    ASSERT_TRUE(waitFor(*view, QStringLiteral("window.__pushes.length === 1")));
    const QJsonObject push
        = QJsonDocument::fromJson(run(*view, QStringLiteral("JSON.stringify(window.__pushes[0])")).toString().toUtf8())
              .object();
    EXPECT_EQ(QJsonDocument::fromJson(push.value("data").toString().toUtf8()).object(),
        (QJsonObject { { "desc", "" }, { "deviceCode", 0 }, { "deviceError", 3 } }));
    // The expected text comes from the page's own translation, so the check holds in any language.
    EXPECT_TRUE(waitFor(*view,
        QStringLiteral("document.getElementById('diagnosis-status').className === 'status warn'"
                       " && document.getElementById('diagnosis-status').textContent === Kit.t('diag_clock')")));

    run(*view, QStringLiteral("document.getElementById('show-status-list').click();"));
    // The twelve rows are the status list of the application in its order. In the pattern below,
    // counted from 0, position 1 is the login start and position 6 the clock, which the diagnosis
    // above has just found to be off.
    ASSERT_TRUE(waitFor(*view, QStringLiteral("document.querySelectorAll('#status-list li').length === 12")));
    // A mouse, the network, every permission and a clock that is off: the login-start and clock rows warn.
    EXPECT_EQ(run(*view,
                  QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#status-list li'),"
                                 " function (li) { return li.classList.contains('ok') ? '1' : '0'; }).join('')"))
                  .toString(),
        QStringLiteral("101111011111"));
}

TEST_F(PageBridge, TheWebTabPageSavesItsEditedListAndClosesThePageWindows)
{
    auto view = container();
    ASSERT_TRUE(load(*view, commonRoute(QStringLiteral("/navTab"))));
    ASSERT_TRUE(waitFor(*view, QStringLiteral("document.querySelectorAll('#tab-list .list-item').length === 1")));
    // The first click turns the visible tab into a hidden one, in the page alone; the second sends
    // the list to the application.
    run(*view,
        QStringLiteral("document.getElementById('tab-visible-0').click();"
                       "document.getElementById('save-tabs').click();"));
    // The page shows ok after its request was answered, so the notifications and the stored list
    // can be read right away.
    ASSERT_TRUE(waitFor(*view, QStringLiteral("document.getElementById('tabs-status').className === 'status ok'")));
    EXPECT_EQ(bridge->operations.posted, (QStringList { "AddAiTabNotification", "SendEmailCloseNotification" }));
    const QList<DeviceConfigModel> stored = scene->config.getFmdbCurrentDeviceTabList();
    ASSERT_EQ(stored.size(), 1);
    // Changed from 0 by the click, while the address went through the page and back unchanged.
    EXPECT_EQ(stored.first().hidden, 1);
    EXPECT_EQ(stored.first().url, server.url(QStringLiteral("/tab")).toString());
}

TEST_F(PageBridge, TheDeviceHomePageStoresASettingAndAKeyFunctionThatAReloadShowsAgain)
{
    NullUsbFrameWriter noUsb;
    // The stack's own writers keep no record, so the test brings a chain of writer, frames and dpi
    // in which the sent frames can be read.
    testsupport::RecordingBleFrameWriter link;
    SendDataManage frames { { .usb = noUsb, .ble = link, .session = scene->session } };
    DpiManger dpi { scene->session, frames };
    NullCloudImageSource noCloud;
    scene->session.mouseInfoItem()->deviceConnectionMode = 2;
    // The stack registers the core and operation requests; this page also needs the device ones.
    // The objects passed here are declared before the container and therefore outlive it.
    registerDeviceRequests(bridge->router,
        { .device = { .session = scene->session,
              .dpi = dpi,
              .frames = frames,
              .config = scene->config,
              .cloudImages = noCloud,
              .defaults = scene->defaults },
            .language = scene->language,
            .keys = bridge->keys,
            .notifications = notifications,
            .settings = scene->settings });
    // The page builds its controls after loading, so it counts as drawn when three of them exist
    // and no spinner is left.
    const QString drawn
        = QStringLiteral("document.querySelector('#voiceKeyLong') && document.querySelector('#typing_enableEnter')"
                         " && document.querySelector('#dpi') && !document.querySelector('.spinner')");
    // Joins four controls into one text in a fixed order: typing enter, short press of the voice
    // key, long press of the tr key, opening addresses.
    const QString shown = QStringLiteral("[document.querySelector('#typing_enableEnter').checked,"
                                         "document.querySelector('#voiceKeyShort').value,"
                                         "document.querySelector('#trKeyLong').value,"
                                         "document.querySelector('#enable-open-url').checked].join()");
    auto view = container();
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_old"))));
    ASSERT_TRUE(waitFor(*view, drawn));
    // The defaults, all four different from what is set below, so each change is visible after the
    // reload.
    EXPECT_EQ(run(*view, shown).toString(), QStringLiteral("false,7,8,false"));

    // A click fires its own events, but assigning a value from a script does not, so the selects
    // need the change event sent by hand.
    run(*view,
        QStringLiteral("document.querySelector('#typing_enableEnter').click();"
                       "document.querySelector('#enable-open-url').click();"
                       "for (const [id, value] of [['#voiceKeyShort', '24'], ['#trKeyLong', '16']]) {"
                       "  const s = document.querySelector(id); s.value = value;"
                       "  s.dispatchEvent(new Event('change')); }"));
    // Waits for all four values on the application's side. Reloading sooner could cut off requests
    // still on their way.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return scene->language.typingeEnter() && bridge->keys.voiceKeyShort() == 24 && bridge->keys.trKeyLong() == 16
            && scene->session.mouseInfoItem()->isOpenDownUrl;
    }));
    // The four changes together send a single frame to the device.
    EXPECT_EQ(link.frames, QStringList { QStringLiteral("0a032301") });

    // A fresh load drops the page's own state, so what it shows next was read from the
    // application.
    ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_old"))));
    ASSERT_TRUE(waitFor(*view, drawn));
    EXPECT_EQ(run(*view, shown).toString(), QStringLiteral("true,24,16,true"));
    // Without button configurations the voice key's hold is not the user's to change.
    EXPECT_TRUE(run(*view, QStringLiteral("document.querySelector('#voiceKeyLong').disabled")).toBool());
    // What was stored outlives the preferences' objects.
    EXPECT_EQ(MKeyManager(scene->defaults, scene->config).trKeyLong(), 16);
}

} // namespace
