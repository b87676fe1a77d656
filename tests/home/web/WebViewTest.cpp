/*
 * Drives real web views against local HTTP servers, page packages on disk and a custom scheme, and
 * checks what navigations, downloads, dialogs and injected values leave behind. Tests set off an
 * action by script or mouse, then look for its traces in the servers' request counts, the fakes'
 * records, the captured log and the page's own variables. Since the engine answers later, they
 * wait for a trace to appear; where nothing may happen, they let some time pass before looking.
 */
#include "home/web/CustomSchemeHandler.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeWebProfile.h"
#include "home/web/PageScripts.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace
{

using testsupport::CannedReply;

// A model whose one web tab is the fixture site, so its pages may start downloads.
QByteArray modelWithTab(testsupport::HttpTestServer &site)
{
    // The server has to listen before its address is written into the tab below. EXPECT rather
    // than ASSERT, as ASSERT needs a function returning void.
    EXPECT_TRUE(site.listen());
    // The manual address is that of the start page's manual link, which adds a fragment to it.
    return QStringLiteral(R"({"devTab": [{"tabName": "site_H5", "url": "%1"}],)"
                          R"( "userManual": {"zh": "https://manual.invalid/guide"}})")
        .arg(site.url(QStringLiteral("/start")).toString())
        .toUtf8();
}

// The fixture site's start page: one element per navigation a page can make. The stub of
// the save handler records what the page posts to it.
const QByteArray StartPage = R"(<!doctype html><html><body>
<a id="docx" href="/files/report.docx?x=1">docx</a>
<a id="png" href="/files/picture.png">png</a>
<a id="downloadPage" href="/download/latest.html">download page</a>
<a id="next" href="/next">next</a>
<a id="blank" href="/next" target="_blank">new window</a>
<a id="manual" href="https://manual.invalid/guide#chapter-2">manual</a>
<a id="vendor" href="https://www.vendor.invalid/support">vendor</a>
<input id="file" type="file" multiple>
<script>
window.webkit = {messageHandlers: {PlaySound: {postMessage: function (body) { window.__played = body; }}}};
function openWindow() { window.open('/next'); }
function addBlankFrame() {
  var frame = document.createElement('iframe'); frame.src = 'about:blank'; document.body.appendChild(frame);
}
function clickBlob() {
  var blob = new Blob(['blob bytes'], {type: 'text/plain'});
  var link = document.createElement('a'); link.href = URL.createObjectURL(blob); link.id = 'blob';
  document.body.appendChild(link); link.click();
}
function alertThenGoOn() { alert('hello from the page'); window.__afterAlert = true; }
function addFrames(count, address) {
  for (var i = 0; i < count; ++i) {
    var frame = document.createElement('iframe'); frame.src = address + '?frame=' + i; document.body.appendChild(frame);
  }
}
</script></body></html>)";

// Two sites give the same replies, so a difference in behaviour between them comes from one being
// a configured tab and the other not.
class WebViewNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The other server already listens: modelWithTab started it while the scene was being
        // built.
        ASSERT_TRUE(otherSite.listen());
        for (testsupport::HttpTestServer *site : { &server, &otherSite }) {
            const CannedReply html { .contentType = "text/html; charset=utf-8", .body = StartPage };
            site->setReply("GET", QStringLiteral("/start"), html);
            site->setReply(
                "GET", QStringLiteral("/next"), { .contentType = "text/html", .body = "<p id=next>next</p>" });
            site->setReply("GET", QStringLiteral("/files/report.docx"),
                { .contentType = "application/octet-stream", .body = "docx bytes" });
            // The engine could display this type itself, so a download of it is more than the
            // engine's answer to content it cannot show.
            site->setReply("GET", QStringLiteral("/files/picture.png"), { .contentType = "image/png", .body = "png" });
            site->setReply(
                "GET", QStringLiteral("/download/latest.html"), { .contentType = "text/html", .body = "<p>" });
            // 4 << 20 is 4 * 1048576 = 4194304 bytes.
            site->setReply("GET", QStringLiteral("/files/large.pdf"),
                { .contentType = "application/pdf", .body = QByteArray(4 << 20, 'x') });
        }
        // Save dialogs answer with this path at once, as the scene has set answerAtOnce.
        scene.fileDialogs.saveAnswer = testsupport::makeTemporaryFolder(QStringLiteral("saved")) + "/file";
        // Loaded after the replies are in place; a test body therefore begins on the configured
        // site's start page.
        ASSERT_TRUE(web.load(server.url(QStringLiteral("/start"))));
    }

    // Counts from the server's start, so it stays true after one request. A test that fetches the
    // same path again has to compare counts instead.
    bool requested(const QString &path) const { return server.requestsFor(path) > 0; }

    // The path alone, without host, query or fragment: both sites give /start here.
    QString viewPath() { return web.view().url().path(); }

    // First of the members, so it captures what the others print while they are built and torn
    // down.
    testsupport::StdoutCapture log;
    // Stands above the scene so that the domain is set before the navigation rules are built from
    // the settings.
    testsupport::ScopedSettings vendor { { { QStringLiteral("web/vendorDomain"), QStringLiteral("vendor.invalid") } } };
    testsupport::HttpTestServer server;
    // Not a configured tab: its pages may not start downloads.
    testsupport::HttpTestServer otherSite;
    // modelWithTab uses server inside this initialiser, so server has to be declared above. The
    // web harness follows, to be destroyed before the scene and the servers it works with.
    testsupport::WebScene scene { modelWithTab(server) };
    testsupport::WebViewHarness web { scene };
};

struct DownloadLinkCase {
    const char *element;
    // Without the query: the docx link asks for /files/report.docx?x=1 and is looked up as
    // /files/report.docx.
    const char *fetchedPath;
    int dialogs; // save dialogs offered
};

TEST_F(WebViewNavigation, FileLinksAreDownloadedAndThePageStays)
{
    const DownloadLinkCase cases[] = {
        { "docx", "/files/report.docx", 1 }, { "png", "/files/picture.png", 1 },
        { "downloadPage", "/download/latest.html", 0 }, // "download" in the address, an html answer
    };
    for (const auto &[element, fetchedPath, dialogs] : cases) {
        SCOPED_TRACE(element);
        // The fake's records add up over the cases: docx takes the count from 0 to 1, png from 1
        // to 2, and the difference is 1 both times.
        const qsizetype before = scene.fileDialogs.saveRequests.size();
        web.run(QStringLiteral("document.getElementById('%1').click()").arg(QString::fromUtf8(element)));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return requested(QString::fromUtf8(fetchedPath)); }));
        // The result is dropped because the next line compares the same numbers and prints them
        // when they differ.
        testsupport::processEventsUntil([&] { return scene.fileDialogs.saveRequests.size() - before == dialogs; });
        EXPECT_EQ(scene.fileDialogs.saveRequests.size() - before, dialogs);
        EXPECT_EQ(viewPath(), QStringLiteral("/start"));
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("download files")));
}

struct DownloadSourceCase {
    const char *what;
    bool configuredSite;
    const char *action;
    int fetches; // of /files/large.pdf
    int dialogs;
};

// A download starts only from the main frame of a page that may ask the application, and a
// refused one is logged once for its page.
TEST_F(WebViewNavigation, DownloadsStartOnlyFromTheMainFrameOfAPageThatMayAsk)
{
    const DownloadSourceCase cases[] = {
        { "link of a configured tab", true, "location.href = '/files/large.pdf'", 1, 1 },
        { "thirty frames of a configured tab", true, "addFrames(30, '/files/large.pdf')", 0, 0 },
        { "link of another site", false, "location.href = '/files/large.pdf'", 0, 0 },
        { "thirty frames of another site", false, "addFrames(30, '/files/large.pdf')", 0, 0 },
    };
    for (const auto &[what, configuredSite, action, fetched, dialogs] : cases) {
        SCOPED_TRACE(what);
        testsupport::HttpTestServer &site = configuredSite ? server : otherSite;
        // Taken before the load, and from the site of this case, since two of the cases share each
        // server and its counts go on growing.
        const int fetchedBefore = site.requestsFor(QStringLiteral("/files/large.pdf"));
        const qsizetype dialogsBefore = scene.fileDialogs.saveRequests.size();
        // Text before this position belongs to earlier cases; mid(logBefore) leaves it out of the
        // search and the count.
        const qsizetype logBefore = log.text().size();
        // A fresh load for each case: a refusal is logged once per page, so a page kept from the
        // case before could stay silent.
        ASSERT_TRUE(web.load(site.url(QStringLiteral("/start"))));
        web.run(QString::fromUtf8(action));
        if (fetched > 0) {
            // The allowed download has 4 MB to bring, hence the longer limit.
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return scene.fileDialogs.saveRequests.size() - dialogsBefore == dialogs; }, 20000));
        } else {
            // A dialog that never comes cannot be waited for, but the refusal in the log can: it
            // shows that the request has been decided.
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return log.text().mid(logBefore).contains(QStringLiteral(" refused: ")); }));
            // Thirty frames do not ask at the same moment. The remaining ones get time to log or
            // fetch something before the counts are compared.
            testsupport::processEventsFor(500);
            // Once per page and kind, however many frames.
            EXPECT_EQ(log.text().mid(logBefore).count(QStringLiteral(" refused: ")), 1);
        }
        // Zero for the refused cases means the refusal came before the file was asked for, not
        // after its answer.
        EXPECT_EQ(site.requestsFor(QStringLiteral("/files/large.pdf")) - fetchedBefore, fetched);
        EXPECT_EQ(scene.fileDialogs.saveRequests.size() - dialogsBefore, dialogs);
        // Setting location.href would normally replace the page; as a download, or refused, it
        // leaves the start page where it was.
        EXPECT_EQ(viewPath(), QStringLiteral("/start"));
    }
}

TEST_F(WebViewNavigation, ASecondDownloadWhileOneRunsIsRefused)
{
    // Keeps the first save dialog open, so the docx download is still running when the png link is
    // pressed.
    scene.fileDialogs.answerAtOnce = false;
    web.run(QStringLiteral("document.getElementById('docx').click()"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return scene.fileDialogs.pending.size() == 1; }));
    web.run(QStringLiteral("document.getElementById('png').click()"));
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return log.text().contains(QStringLiteral("Download while another runs refused")); }));
    // The refused link is not even fetched, which also makes the later check on the same path
    // meaningful.
    EXPECT_FALSE(requested(QStringLiteral("/files/picture.png")));

    // Answers the open dialog without a path. That ends the first download, and the same link is
    // accepted next.
    scene.fileDialogs.answerNext(std::nullopt);
    web.run(QStringLiteral("document.getElementById('png').click()"));
    // One again, not two: answerNext took the docx dialog out of the list.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return scene.fileDialogs.pending.size() == 1; }));
    EXPECT_TRUE(requested(QStringLiteral("/files/picture.png")));
    // Leaves no dialog unanswered when the fixture is torn down.
    scene.fileDialogs.answerNext(std::nullopt);
}

TEST_F(WebViewNavigation, NewWindowsOpenInTheSameView)
{
    const QString actions[]
        = { QStringLiteral("document.getElementById('blank').click()"), QStringLiteral("openWindow()") };
    for (const QString &action : actions) {
        SCOPED_TRACE(action.toStdString());
        // The round before ended on /next, which has neither the link nor the function, so the
        // start page is loaded again.
        ASSERT_TRUE(web.load(server.url(QStringLiteral("/start"))));
        // A window opened by the page would be one more top-level widget; the same count
        // afterwards shows that the view itself was used.
        const qsizetype windows = QApplication::topLevelWidgets().size();
        web.run(action);
        // Loaded to the end, so the next round's load is not taken for this one's.
        EXPECT_TRUE(testsupport::processEventsUntil(
            [&] { return viewPath() == QLatin1String("/next") && !web.view().page()->isLoading(); }, 20000));
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("createWebViewWithConfiguration")));
}

TEST_F(WebViewNavigation, ManualAndVendorLinksOpenInTheBrowser)
{
    for (const QString &element : { QStringLiteral("manual"), QStringLiteral("vendor") }) {
        SCOPED_TRACE(element.toStdString());
        // Remembered per link, since the workspace keeps the addresses of both rounds.
        const qsizetype opened = scene.workspace.openedUrls.size();
        web.run(QStringLiteral("document.getElementById('%1').click()").arg(element));
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return scene.workspace.openedUrls.size() > opened; }));
    }
    // Exactly two after two clicks: neither link was opened twice.
    ASSERT_EQ(scene.workspace.openedUrls.size(), 2);
    // The configured manual address has no fragment. The link with one is still recognised as the
    // manual, and the browser gets it whole.
    EXPECT_EQ(scene.workspace.openedUrls[0], QUrl(QStringLiteral("https://manual.invalid/guide#chapter-2")));
    // The setting names vendor.invalid; the www host below it counts as the vendor's too.
    EXPECT_EQ(scene.workspace.openedUrls[1], QUrl(QStringLiteral("https://www.vendor.invalid/support")));
    EXPECT_EQ(viewPath(), QStringLiteral("/start"));
}

TEST_F(WebViewNavigation, AnOrdinaryLinkLoadsAndAnEmptyFrameDoesNotReplaceThePage)
{
    web.run(QStringLiteral("addBlankFrame()"));
    // A blank frame that does no harm gives no sign to wait for, so a fixed time passes before the
    // page is checked.
    testsupport::processEventsFor(300);
    EXPECT_EQ(viewPath(), QStringLiteral("/start"));
    // The same page then follows an ordinary link, so staying on /start was not just a view that
    // had stopped navigating.
    web.run(QStringLiteral("document.getElementById('next').click()"));
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return viewPath() == QLatin1String("/next"); }));
}

TEST_F(WebViewNavigation, ABlobLinkIsReadAndPostedAsADataAddress)
{
    // The link points to a blob that lives only inside the page. Its content has to come back
    // through the PlaySound handler, whose stub on the start page keeps the posted text in
    // window.__played.
    web.run(QStringLiteral("clickBlob()"));
    ASSERT_TRUE(web.waitFor(QStringLiteral("window.__played")));
    // For "blob bytes" the expected text is data:text/plain;base64,YmxvYiBieXRlcw==.
    EXPECT_EQ(web.run(QStringLiteral("window.__played")).toString(),
        QStringLiteral("data:text/plain;base64,") + QString::fromLatin1(QByteArray("blob bytes").toBase64()));
    EXPECT_EQ(viewPath(), QStringLiteral("/start"));
}

TEST_F(WebViewNavigation, AnAlertReturnsAtOnceAndIsOnlyLogged)
{
    // A message box would raise this count, which is compared again at the end.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    web.run(QStringLiteral("alertThenGoOn()"));
    // The page sets this variable in the statement after alert(), so it stays unset for as long as
    // the alert holds the script up.
    ASSERT_TRUE(web.waitFor(QStringLiteral("window.__afterAlert === true")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("messss--hello from the page")));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(WebViewNavigation, AFileInputGetsTheDesktopDialogsChoice)
{
    QFile chosen(testsupport::makeTemporaryFolder(QStringLiteral("chosen")) + QStringLiteral("/notes.txt"));
    // An empty file is enough: the page is asked only for the number of files and the name.
    ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
    chosen.close();
    scene.fileDialogs.openAnswer = { chosen.fileName() };
    // The input is pressed with the mouse because Chromium opens a file chooser only on a user's
    // gesture, not for a click() from a script. The script returns the input's left, top, width
    // and height.
    const QVariantList box = web.run(QStringLiteral("(function(){var r=document.getElementById('file')"
                                                    ".getBoundingClientRect();return [r.x,r.y,r.width,r.height];})()"))
                                 .toList();
    ASSERT_EQ(box.size(), 4);
    // With x = 8 and width = 250, for example, the centre is at 8 + 125 = 133. Page and widget
    // coordinates agree as long as the page is neither scrolled nor zoomed.
    const QPoint centre(int(box[0].toDouble() + box[2].toDouble() / 2), int(box[1].toDouble() + box[3].toDouble() / 2));
    // The engine takes its input in a child widget, which the view names as its focus proxy; a
    // click sent to the view itself would not reach the page.
    QWidget *target = web.view().focusProxy() ? web.view().focusProxy() : &web.view();
    // A click that reaches a page still busy with its first frames is lost: click again then.
    for (int attempt = 0; attempt < 3 && scene.fileDialogs.openRequests.isEmpty(); ++attempt) {
        QTest::mouseClick(target, Qt::LeftButton, {}, centre);
        // The loop ends with the first request, so further clicks happen only when one was lost,
        // and exactly one request is expected below.
        testsupport::processEventsUntil([&] { return !scene.fileDialogs.openRequests.isEmpty(); }, 5000);
    }
    ASSERT_TRUE(web.waitFor(QStringLiteral("document.getElementById('file').files.length === 1")));
    EXPECT_EQ(web.run(QStringLiteral("document.getElementById('file').files[0].name")).toString(),
        QStringLiteral("notes.txt"));
    ASSERT_EQ(scene.fileDialogs.openRequests.size(), 1);
    // Follows from the multiple attribute of the input on the start page.
    EXPECT_TRUE(scene.fileDialogs.openRequests[0].multipleSelection);
    EXPECT_FALSE(scene.fileDialogs.openRequests[0].chooseFolders);
}

// Local page packages of a test's own, each recording the language it is given.
class PageInjections : public ::testing::Test
{
protected:
    // Writes the same page into both packages, so a difference in what they receive comes from the
    // package name alone. Its setLang only stores the code in window.__lang, where the tests read
    // it.
    PageInjections()
    {
        const QByteArray page = "<!doctype html><script>window.setLang = function (code) { window.__lang = code; };"
                                "</script><p>page</p>";
        for (const QString &package : { QStringLiteral("deskloom_old"), QStringLiteral("deskloom_new") }) {
            QDir(pagesRoot).mkpath(package);
            QFile file(pagesRoot + QLatin1Char('/') + package + QStringLiteral("/index.html"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(page);
        }
    }

    QUrl pageOf(const QString &package) const
    {
        return QUrl::fromLocalFile(pagesRoot + QLatin1Char('/') + package + QStringLiteral("/index.html"));
    }

    // A missing entry and an empty one both come back as an empty string. Tests that need to tell
    // them apart compare with null in the page instead.
    QString storedToken() { return web.run(QStringLiteral("localStorage.getItem('DESKLOOM_TOKEN')")).toString(); }

    // Needed by pages, which classifier needs, which web needs: the order of these members is
    // fixed. The harness gets this classifier in place of the scene's own, which knows the shipped
    // pages.
    QString pagesRoot = testsupport::makeTemporaryFolder(QStringLiteral("pages"));
    testsupport::WebScene scene;
    LocalHtmlManager pages { scene.config, pagesRoot };
    PageClassifier classifier { scene.config, pages };
    testsupport::WebViewHarness web { scene, classifier };
};

struct LanguageCase {
    const char *interfaceLanguage;
    const char *pageCode;
};

TEST_F(PageInjections, LocalPagesGetTheLanguageAsText)
{
    // The two Chinese codes are translated for the page and the others pass unchanged. The last
    // two would break out of a quoted script string if they were inserted as they are: the first
    // closes it with a quote and sets window.__pwned, the second has a double quote, a backslash,
    // a line break and a closing script tag.
    const LanguageCase cases[] = {
        { "zh-Hant", "cht" },
        { "zh-Hans", "zh" },
        { "en-US", "en-US" },
        { "x');window.__pwned=1;//", "x');window.__pwned=1;//" },
        { "a\"b\\c\nd</script>", "a\"b\\c\nd</script>" },
    };
    for (const auto &[interfaceLanguage, pageCode] : cases) {
        SCOPED_TRACE(interfaceLanguage);
        // Set before the load, because the page is given its language as part of loading.
        scene.language.setUiLanguageCode(QString::fromUtf8(interfaceLanguage));
        ASSERT_TRUE(web.load(pageOf(QStringLiteral("deskloom_new"))));
        // The language may arrive after the load has finished, hence a wait before the value is
        // read.
        ASSERT_TRUE(web.waitFor(QStringLiteral("window.__lang !== undefined")));
        EXPECT_EQ(web.run(QStringLiteral("window.__lang")).toString(), QString::fromUtf8(pageCode));
        // Equal text alone would not show that nothing ran besides; this variable would exist if
        // the code had been executed as script.
        EXPECT_TRUE(web.run(QStringLiteral("window.__pwned === undefined")).toBool());
    }
}

TEST_F(PageInjections, TheTokenReachesTheOldDevicePageExactly)
{
    // Both kinds of quotes, a backslash and a line break have to survive, and the end would set
    // window.__pwned if the text were run as script.
    const QString token = QStringLiteral("to'ken\\with\"quote\nand line');window.__pwned=1;//");
    scene.session.setUserToken(token);
    ASSERT_TRUE(web.load(pageOf(QStringLiteral("deskloom_old"))));
    ASSERT_TRUE(web.waitFor(QStringLiteral("localStorage.getItem('DESKLOOM_TOKEN') !== null")));
    EXPECT_EQ(storedToken(), token);
    EXPECT_TRUE(web.run(QStringLiteral("window.__pwned === undefined")).toBool());

    // The token stored by the first load is still there. Once the session's token is cleared, the
    // next load has to overwrite it, not merely skip writing.
    scene.session.setUserToken(QString());
    ASSERT_TRUE(web.load(pageOf(QStringLiteral("deskloom_old"))));
    ASSERT_TRUE(web.waitFor(QStringLiteral("localStorage.getItem('DESKLOOM_TOKEN') === ''")));
}

TEST_F(PageInjections, NoTokenForTheNewPageOrAnAddressThatOnlyMentionsPavex)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.listen());
    server.setReply("GET", QStringLiteral("/"), { .contentType = "text/html", .body = "<p>x</p>" });
    scene.session.setUserToken(QStringLiteral("secret"));
    // Every local page shares the storage of file addresses: start it empty.
    ASSERT_TRUE(web.load(pageOf(QStringLiteral("deskloom_new"))));
    // Needs a loaded file page, as a script reaches only the storage of the page it runs in; the
    // load after it then starts from empty storage.
    web.run(QStringLiteral("localStorage.clear()"));
    ASSERT_TRUE(web.load(pageOf(QStringLiteral("deskloom_new"))));
    ASSERT_TRUE(web.waitFor(QStringLiteral("window.__lang !== undefined")));
    // The language has arrived by now; a token could still follow, so it gets a little longer
    // before its absence is checked.
    testsupport::processEventsFor(200);
    EXPECT_TRUE(web.run(QStringLiteral("localStorage.getItem('DESKLOOM_TOKEN') === null")).toBool());

    QUrl mentioning = server.url(QStringLiteral("/"));
    // The word stands in the query of an ordinary web address, not in the path of a local page.
    mentioning.setQuery(QStringLiteral("pavex"));
    ASSERT_TRUE(web.load(mentioning));
    testsupport::processEventsFor(300);
    EXPECT_TRUE(web.run(QStringLiteral("localStorage.getItem('DESKLOOM_TOKEN') === null")).toBool());
    EXPECT_TRUE(web.run(QStringLiteral("window.__lang === undefined")).toBool());
}

TEST(CustomScheme, AnswersEveryRequestWithTheFixedPage)
{
    testsupport::StdoutCapture log;
    testsupport::WebScene scene;
    testsupport::WebViewHarness web { scene };
    CustomSchemeHandler handler;
    // The profile belongs to the whole process while the handler lives on this test's stack, which
    // is why it is removed again at the end.
    web.profile().profile().installUrlSchemeHandler(testsupport::TestScheme, &handler);
    // Host and path are arbitrary: the handler answers with the same page whatever is asked.
    ASSERT_TRUE(web.load(QUrl(QStringLiteral("deskloom-test://anything/at/all"))));
    EXPECT_EQ(web.run(QStringLiteral("document.querySelector('h1').textContent")).toString(),
        QStringLiteral("Intercepted Request"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Intercepted request URL: deskloom-test://anything/at/all")));
    web.profile().profile().removeUrlSchemeHandler(&handler);
}

TEST(WebProfile, IsNamedOnDiskWithThePagesUserAgent)
{
    // The profile is static in the harness, so neither a scene nor a view is needed here.
    QWebEngineProfile &profile = testsupport::WebViewHarness::profile().profile();
    // A profile off the record would keep its cookies and storage in memory only.
    EXPECT_FALSE(profile.isOffTheRecord());
    EXPECT_EQ(profile.storageName(), QStringLiteral("deskloom"));
    EXPECT_EQ(profile.persistentStoragePath(), AppPaths::webProfileStorageDirectory());
    // Only the end is compared; the leading space separates it from what stands before.
    EXPECT_TRUE(profile.httpUserAgent().endsWith(QStringLiteral(" Harvoline Customization_Morva")));
}

} // namespace
