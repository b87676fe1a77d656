/*
 * Drives application requests from real pages in web containers and checks what reaches the pages,
 * the web profile, the language setting and a mail server. The fixture builds the containers
 * around one router, on which the request handlers are registered, so a script run in a page goes
 * through the bridge to those handlers. Pages, scripts and mail work asynchronously, so the tests
 * poll with the event loop running before they check a result. The cache test ends by releasing
 * the shared profile, so its container has to go first.
 */
#include "base/storage/AppPaths.h"
#include "base/util/NotificationCenter.h"
#include "base/util/SharedInstance.h"
#include "device/config/MKeyManager.h"
#include "device/permissions/PermissionPage.h"
#include "home/bridge/AppRequests.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakePermissions.h"
#include "platform/linux/CurlMailTransfer.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "tests/ui/SmtpPeer.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/SendEmailManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Drops the callback without calling it, so a request that waits for a chosen file gets no choice
// from here.
class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Stands for an application without a main window: whoever asks gets null.
class NoMainWindow : public MainWindowAccess
{
public:
    QWidget *mainWindow() const override { return nullptr; }
};

// The package name picks the folder, so "common" gives pages/common/index.html under the
// application's resources, as a file URL.
QUrl localPage(const QString &package)
{
    return QUrl::fromLocalFile(AppPaths::resourcePath(QStringLiteral("pages/%1/index.html").arg(package)));
}

// The application requests from real pages in the containers of the application, on the
// process's one web profile.
class AppPageRequests : public ::testing::Test
{
protected:
    // The constructor body runs after the members are built, so the manager already holds this
    // router when the handlers go onto it.
    AppPageRequests() { requests.registerOn(router); }

    // Each call makes a separate view on the same context, manager, notifications and session,
    // which lets a test open several containers at once. The caller owns the view; as a local of
    // the test body it is gone before the fixture members it refers to.
    std::unique_ptr<HomeContentView> container()
    {
        auto view = std::make_unique<HomeContentView>(HomeContentView::Neighbours {
            .web = context, .bridge = manager, .notifications = notifications, .session = scene.session });
        view->resize(900, 600);
        view->show();
        return view;
    }

    static bool load(HomeContentView &view, const QUrl &url) { return testsupport::loadPage(view.webView(), url); }

    static QVariant run(HomeContentView &view, const QString &script)
    {
        return testsupport::runScript(view.webView().homePage(), script);
    }

    // Sends the request through the page's kit and waits for its answer.
    static bool request(HomeContentView &view, const QString &text)
    {
        // The flag is cleared first, so an earlier request's answer cannot end this wait. The text
        // lands inside a single-quoted script string: a plain quote in it would end that string,
        // so callers write %27. A promise that is rejected leaves the flag false, and the wait
        // then fails.
        run(view,
            QStringLiteral("window.__done = false; Kit.request('%1').then(function () { window.__done = true; });")
                .arg(text));
        return testsupport::processEventsUntil([&] { return run(view, QStringLiteral("window.__done")).toBool(); });
    }

    // The mail sender's settings for a server on 127.0.0.1 at port, trusting the test CA.
    static testsupport::ScopedSettings mailSettings(quint16 port)
    {
        // The caller must keep the returned object for as long as the sender needs these values.
        return testsupport::ScopedSettings({ { QStringLiteral("mail/host"), QStringLiteral("127.0.0.1") },
            { QStringLiteral("mail/port"), QString::number(port) },
            { QStringLiteral("mail/mailbox"), QString::fromLatin1(testsupport::Mailbox) },
            { QStringLiteral("mail/password"), QString::fromLatin1(testsupport::Password) },
            { QStringLiteral("mail/timeoutMs"), QStringLiteral("5000") },
            { QStringLiteral("tls/extraCaCertificates"), testsupport::testTlsMaterial().caCertificatePath } });
    }

    // Loads the feedback page and waits for its send button.
    bool openFeedbackPage(HomeContentView &view)
    {
        if (!load(view, localPage(QStringLiteral("common"))))
            return false;
        // The hash changes within the loaded page, with no new load to wait for; the form appears
        // some time later, hence the poll for its button.
        run(view, QStringLiteral("location.hash = '#/feedback';"));
        return testsupport::processEventsUntil(
            [&] { return run(view, QStringLiteral("!!document.getElementById('send-feedback')")).toBool(); });
    }

    // Members are built in this order and destroyed in reverse. Later ones take references to
    // earlier ones, so moving a member above something it uses would hand it an object not yet
    // built.
    testsupport::WebScene scene;
    NotificationCenter notifications;
    BridgeRouter router;
    MKeyManager keys { scene.defaults, scene.config };
    NoChooser chooser;
    ApplicationManager manager {
        { .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser }
    };
    // The views get the same profile that the requests below receive as webProfile, so cleaning
    // the cache acts on the profile the pages use.
    HomeWebContext context = scene.webContext(testsupport::WebViewHarness::profile());
    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    NullPermissionPage permissionPage;
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = scene.language,
        .stringTables = scene.tables,
        .page = permissionPage } };
    platform::FakeLoginItem loginItem;
    NoMainWindow mainWindow;
    // Last, because it refers to most of the members above. The localized function returns its
    // argument, so texts looked up through it stay as their keys.
    AppRequests requests { { .language = scene.language,
        .session = scene.session,
        .config = scene.config,
        .authorize = authorize,
        .notifications = notifications,
        .settings = scene.settings,
        .loginItem = loginItem,
        .fileDialogs = scene.fileDialogs,
        .workspace = scene.workspace,
        .toast = scene.toast,
        .mainWindow = mainWindow,
        .webProfile = testsupport::WebViewHarness::profile(),
        .version = QStringLiteral("1.0 (1.0)"),
        .documentsPath = QString(),
        .desktop = QString(),
        .localized = [](const QString &text) { return text; } } };
};

TEST_F(AppPageRequests, AnInterfaceLanguageReachesEveryOpenContainer)
{
    auto first = container();
    auto second = container();
    for (HomeContentView *view : { first.get(), second.get() }) {
        ASSERT_TRUE(load(*view, localPage(QStringLiteral("deskloom_test"))));
        // The page's own setLang is replaced by a recorder, so the list holds each code that the
        // container passes in, in order.
        run(*view, QStringLiteral("window.__langs = []; window.setLang = function (c) { window.__langs.push(c); };"));
    }
    // Decoded, the value is en');alert(1);// and would close a quoted script argument if pasted
    // into one. The request must still be answered, but its value must not reach the pages.
    ASSERT_TRUE(request(*first, QStringLiteral("app/setAppSetting?lang=en%27);alert(1);//")));
    // Sent after the first request was answered, so a language delivered by that one would stand
    // ahead of this one in the list.
    ASSERT_TRUE(request(*first, QStringLiteral("app/setAppSetting?lang=cht")));
    for (HomeContentView *view : { first.get(), second.get() }) {
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] { return run(*view, QStringLiteral("window.__langs.length")).toInt() > 0; }));
        // The whole list is compared: "en,cht" would fail as much as an empty list. The second
        // view sent nothing itself, so its entry shows that the change goes beyond the asking
        // page.
        EXPECT_EQ(run(*view, QStringLiteral("window.__langs.join(',')")).toString(), QStringLiteral("cht"));
    }
}

TEST_F(AppPageRequests, CleaningTheCacheRemovesCookiesNowAndPageStorageAtTheNextStart)
{
    // A page first: the engine's network side, which holds the cookies, starts with it.
    auto settings = container();
    ASSERT_TRUE(load(*settings, localPage(QStringLiteral("common"))));
    QWebEngineCookieStore *cookies = testsupport::WebViewHarness::profile().profile().cookieStore();
    // Both spies are in place before the cookie is set, since the store reports changes by signals
    // that would otherwise be missed.
    QSignalSpy added(cookies, &QWebEngineCookieStore::cookieAdded);
    QSignalSpy removed(cookies, &QWebEngineCookieStore::cookieRemoved);
    QNetworkCookie cookie("kept", "1");
    cookie.setDomain(QStringLiteral("127.0.0.1"));
    cookie.setPath(QStringLiteral("/"));
    // An expiry time makes this a persistent cookie; without one it would be a session cookie.
    cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(3600));
    cookies->setCookie(cookie, QUrl(QStringLiteral("http://127.0.0.1/")));
    // Cleaning before the cookie is stored could find nothing to remove, and the wait for the
    // removal would then run out.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !added.isEmpty(); }));

    ASSERT_TRUE(request(*settings, QStringLiteral("app/setAppSetting?cleanCache=0")));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !removed.isEmpty(); }));
    EXPECT_EQ(removed.first().at(0).value<QNetworkCookie>().name(), QByteArray("kept"));

    // The next start: a storage folder as the engine left it, with the mark of the request.
    const QString storage = testsupport::makeTemporaryFolder(QStringLiteral("next-start"));
    // The request leaves this marker file in the profile's storage folder. Copying it into a fresh
    // folder lets a second profile play the next start.
    const QString marker = AppPaths::webProfileStorageDirectory() + QStringLiteral("/clear-page-storage");
    ASSERT_TRUE(QFile::exists(marker));
    ASSERT_TRUE(QFile::copy(marker, storage + QStringLiteral("/clear-page-storage")));
    // mkpath also makes the parents, so "/Local Storage/leveldb" gives the "/Local Storage" folder
    // checked below.
    for (const char *folder : { "/Local Storage/leveldb", "/IndexedDB", "/GPUCache" })
        ASSERT_TRUE(QDir().mkpath(storage + QLatin1String(folder)));
    // The view goes before the profile, because Qt WebEngine requires a profile to outlive its
    // pages.
    settings.reset();
    testsupport::WebViewHarness::releaseProfile();
    HomeWebProfile nextStart(storage, testsupport::makeTemporaryFolder(QStringLiteral("next-start-cache")));
    // The checks come straight after this call without a wait, so the clearing must be finished
    // when it returns.
    nextStart.profile();
    EXPECT_FALSE(QFile::exists(storage + QStringLiteral("/Local Storage")));
    EXPECT_FALSE(QFile::exists(storage + QStringLiteral("/IndexedDB")));
    // The marker must go too, or the following start would clear the page storage again.
    EXPECT_FALSE(QFile::exists(storage + QStringLiteral("/clear-page-storage")));
    EXPECT_TRUE(QFile::exists(storage + QStringLiteral("/GPUCache"))) << "the engine's other folders stay";
}

TEST_F(AppPageRequests, TheSettingsPageSwitchesTheLanguageBeforeTheMakersListArrives)
{
    auto settings = container();
    ASSERT_TRUE(load(*settings, localPage(QStringLiteral("common"))));
    run(*settings, QStringLiteral("location.hash = '#/settings';"));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return run(*settings, QStringLiteral("!!document.querySelector('#language option')")).toBool(); }));
    // Joining the values checks the set and its order at once: a missing, added or moved language
    // changes the text.
    EXPECT_EQ(run(*settings,
                  QStringLiteral("Array.from(document.querySelectorAll('#language option')).map(function (o) "
                                 "{ return o.value; }).join(',')"))
                  .toString(),
        QStringLiteral("zh,cht,en,jp,vie,spa"));
    // Setting value from a script fires no change event, so the event is sent by hand to reach the
    // page's listener.
    run(*settings,
        QStringLiteral("var s = document.getElementById('language'); s.value = 'cht';"
                       "s.dispatchEvent(new Event('change'));"));
    // Read from the application's language object, not from the page, so the choice must have
    // passed through the bridge.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return scene.language.uiLanguageCode() == "cht"; }));
}

struct FeedbackCase {
    const char *name;
    bool withLog;
    // Parts expected in the mail: the text, plus the log when it is attached.
    int parts;
};

TEST_F(AppPageRequests, TheFeedbackPageMailsItsTextsWhole)
{
    testsupport::SmtpPeer peer;
    ASSERT_NE(peer.port(), 0);
    const testsupport::ScopedSettings settings = mailSettings(peer.port());
    const QString logPath
        = testsupport::makeTemporaryFolder(QStringLiteral("feedback-log")) + QStringLiteral("/run.log");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("the log of the run\n");
    // Closing flushes the buffered text, so the sender finds the whole log on disk.
    log.close();
    scene.session.setLogFilepath(logPath);
    // Declared before the sender that refers to it, so it is destroyed after it.
    platform::CurlMailTransfer transfer;
    SendEmailManager mail({ scene.settings, scene.session, scene.toast, notifications, transfer });
    SharedInstance<SendEmailManager>::Registration mailRegistration(mail);

    auto feedback = container();
    ASSERT_TRUE(openFeedbackPage(*feedback));

    const QList<FeedbackCase> cases { { "with the log", true, 2 }, { "without the log", false, 1 } };
    for (const FeedbackCase &item : cases) {
        // The peer keeps mails from earlier cases, so the count is taken first. In the first case
        // it is 0 and the mail is read from 1.json; in the second it is 1 and the mail is 2.json.
        const int sent = peer.mails().size();
        // The texts hold characters with a meaning in a query (&, =, %, ?, +), which would cut or
        // change them if sent unescaped. The button is enabled again because the same page serves
        // both cases. In "100% " a space follows the percent sign, so arg() replaces just %1.
        run(*feedback,
            QStringLiteral("document.getElementById('content').value = 'a&b=c 100% 中文 ?x=1';"
                           "document.getElementById('contact').value = '王 & co';"
                           "document.getElementById('phone').value = '+86=138';"
                           "document.getElementById('with-log').checked = %1;"
                           "document.getElementById('send-feedback').disabled = false;"
                           "document.getElementById('send-feedback').click();")
                .arg(item.withLog ? QStringLiteral("true") : QStringLiteral("false")));
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return peer.mails().size() == sent + 1; }, 20000))
            << item.name;
        const QJsonArray parts = peer.mail(QStringLiteral("%1.json").arg(sent + 1))[u"parts"].toArray();
        ASSERT_EQ(parts.size(), item.parts) << item.name;
        // Contact, phone and content stand on a line each. The & arrives as &amp;, while + stays a
        // plus sign and does not turn into a space.
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(parts[0][u"data"].toString().toLatin1())),
            QStringLiteral("王 &amp; co\n+86=138\na&amp;b=c 100% 中文 ?x=1"))
            << item.name;
        // Without the log the array has one entry, so index 1 is read in this case alone.
        if (item.withLog) {
            EXPECT_EQ(
                QByteArray::fromBase64(parts[1][u"data"].toString().toLatin1()), QByteArray("the log of the run\n"));
        }
    }
}

// With the mail server out of reach the sender's notice tells the failure; the page, whose
// request has no answer of its own, never claims the mail went.
TEST_F(AppPageRequests, TheFeedbackPageLeavesTheOutcomeToTheSendersNotice)
{
    // The port has no listener, so the connection fails. The settings stand before the sender,
    // which works with them.
    const testsupport::ScopedSettings settings = mailSettings(testsupport::HttpTestServer::closedPort());
    platform::CurlMailTransfer transfer;
    SendEmailManager mail({ scene.settings, scene.session, scene.toast, notifications, transfer });
    SharedInstance<SendEmailManager>::Registration mailRegistration(mail);
    // Cleared so that a text already in the toast cannot satisfy the wait below.
    scene.toast.textBtn()->clear();

    auto feedback = container();
    ASSERT_TRUE(openFeedbackPage(*feedback));
    run(*feedback,
        QStringLiteral("document.getElementById('content').value = 'the mouse sleeps';"
                       "document.getElementById('with-log').checked = false;"
                       "document.getElementById('send-feedback').click();"));

    // Waiting for the notice first means the page is judged after the failure is known. The 20
    // seconds leave room beyond the 5-second mail timeout in the settings.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return scene.toast.textBtn()->text() == QStringLiteral("Error sending email"); }, 20000));
    const QString status = QStringLiteral("document.getElementById('feedback-status')");
    // The data-t attribute holds the text's key, so the check does not depend on the page's
    // language.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return run(*feedback, status + QStringLiteral(".querySelector('[data-t]').dataset.t")).toString()
            == QStringLiteral("feedback_sending");
    }));
    // The ok class would mark the mail as sent, which the page cannot know.
    EXPECT_FALSE(run(*feedback, status + QStringLiteral(".classList.contains('ok')")).toBool());
}

} // namespace
