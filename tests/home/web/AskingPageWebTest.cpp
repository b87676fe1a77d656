#include "home/web/HomeBasePage.h"
#include "home/web/PageScripts.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::CannedReply;

using PageScripts::quoted;

// A page that adds frames and clicks links for the test, counting its frames' loads.
const QByteArray StartPage = R"(<!doctype html><html><body><p>start</p><script>
window.__framesLoaded = 0;
function addFrame(address) {
  var frame = document.createElement('iframe');
  frame.onload = function () { ++window.__framesLoaded; };
  frame.src = address;
  document.body.appendChild(frame);
}
function clickLink(address) {
  var link = document.createElement('a'); link.href = address; document.body.appendChild(link); link.click();
}
</script></body></html>)";

// A frame that asks for a new window with the address in its query as soon as it loads.
const QByteArray OpenerPage = R"(<!doctype html><script>
window.open(new URLSearchParams(location.search).get('target'));
</script>)";

// A configured tab's site, whose model's user manual is one of its pages, and another site.
class AskingPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(otherSite.listen());
        for (testsupport::HttpTestServer *site : { &tabSite, &otherSite }) {
            site->setReply("GET", QStringLiteral("/start"), { .contentType = "text/html", .body = StartPage });
            site->setReply("GET", QStringLiteral("/opener"), { .contentType = "text/html", .body = OpenerPage });
            for (const QString &path : { QStringLiteral("/next"), QStringLiteral("/manual"), QStringLiteral("/x") })
                site->setReply("GET", path, { .contentType = "text/html", .body = "<p>page</p>" });
        }
        tabSite.setReply("GET", QStringLiteral("/files/large.pdf"),
            { .contentType = "application/pdf", .body = QByteArray(1 << 20, 'x') });
        tabSite.setReply("GET", QStringLiteral("/bounce"),
            { .status = 302,
                .headers = { { "Location", tabSite.url(QStringLiteral("/files/large.pdf")).toEncoded() } } });
        scene.fileDialogs.saveAnswer = testsupport::makeTemporaryFolder(QStringLiteral("asked")) + "/file";
    }

    QByteArray modelWithTab()
    {
        EXPECT_TRUE(tabSite.listen());
        return QStringLiteral(R"({"devTab": [{"tabName": "site_H5", "url": "%1"}], "userManual": {"zh": "%2"}})")
            .arg(tabSite.url(QStringLiteral("/start")).toString(), manual().toString())
            .toUtf8();
    }

    // Shows the site's start page anew. Not by its load's end: a navigation refused just
    // before ends too, as failed, and may be taken for it.
    bool start(testsupport::HttpTestServer &site)
    {
        QUrl page = site.url(QStringLiteral("/start"));
        page.setQuery(QStringLiteral("load=%1").arg(++m_loads));
        web.view().load(page);
        return testsupport::processEventsUntil(
            [&] {
                return web.view().url() == page && !web.view().page()->isLoading()
                    && web.run(QStringLiteral("typeof addFrame === 'function' && document.readyState === 'complete'"),
                              2000)
                           .toBool();
            },
            20000);
    }

    QUrl manual() const { return tabSite.url(QStringLiteral("/manual")); }
    int fetches() const { return tabSite.requestsFor(QStringLiteral("/files/large.pdf")); }
    QString viewPath() { return web.view().url().path(); }
    bool shows(const QString &path)
    {
        return testsupport::processEventsUntil(
            [&] { return viewPath() == path && !web.view().page()->isLoading(); }, 20000);
    }

    testsupport::HttpTestServer tabSite;
    testsupport::HttpTestServer otherSite;
    testsupport::WebScene scene { modelWithTab() };
    testsupport::WebViewHarness web { scene };

private:
    int m_loads = 0;
};

enum class Asker { MainFrame, FrameOfTheSameSite, FrameOfAnotherSite };
enum class Outcome {
    Download, // fetched and offered for saving
    Browser, // handed to the desktop's browser
    Loads, // loaded in the view
    Nothing,
};

struct WindowCase {
    const char *what;
    bool configuredPage;
    Asker asker;
    const char *target; // a path on the configured site
    Outcome outcome;
};

// A new window is loaded into the view, judged by the page and the frame that asked for it:
// only the main frame of a page that may ask gets a download or the browser, whatever site
// the window's address is on.
TEST_F(AskingPage, ANewWindowIsJudgedByThePageAndFrameThatAsked)
{
    const WindowCase cases[] = {
        { "tab, main frame, a file", true, Asker::MainFrame, "/files/large.pdf", Outcome::Download },
        { "tab, main frame, a redirection to a file", true, Asker::MainFrame, "/bounce", Outcome::Download },
        { "tab, main frame, the manual", true, Asker::MainFrame, "/manual", Outcome::Browser },
        { "tab, main frame, a page", true, Asker::MainFrame, "/next", Outcome::Loads },
        { "tab, its own frame, a file", true, Asker::FrameOfTheSameSite, "/files/large.pdf", Outcome::Nothing },
        { "tab, a foreign frame, a file", true, Asker::FrameOfAnotherSite, "/files/large.pdf", Outcome::Nothing },
        { "tab, a foreign frame, a redirection to a file", true, Asker::FrameOfAnotherSite, "/bounce",
            Outcome::Nothing },
        { "tab, a foreign frame, the manual", true, Asker::FrameOfAnotherSite, "/manual", Outcome::Loads },
        { "tab, a foreign frame, a page", true, Asker::FrameOfAnotherSite, "/next", Outcome::Loads },
        { "other site, main frame, a file", false, Asker::MainFrame, "/files/large.pdf", Outcome::Nothing },
        { "other site, main frame, the manual", false, Asker::MainFrame, "/manual", Outcome::Loads },
    };
    for (const WindowCase &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::HttpTestServer &page = c.configuredPage ? tabSite : otherSite;
        ASSERT_TRUE(start(page));
        const int fetchesBefore = fetches();
        const qsizetype dialogsBefore = scene.fileDialogs.saveRequests.size();
        const qsizetype openedBefore = scene.workspace.openedUrls.size();
        const QString target = tabSite.url(QString::fromLatin1(c.target)).toString();
        switch (c.asker) {
        case Asker::MainFrame:
            web.run(QStringLiteral("window.open(%1)").arg(quoted(target)));
            break;
        case Asker::FrameOfTheSameSite:
        case Asker::FrameOfAnotherSite: {
            testsupport::HttpTestServer &frameSite = c.asker == Asker::FrameOfTheSameSite ? page : otherSite;
            QUrl opener = frameSite.url(QStringLiteral("/opener"));
            // Not ending in the target's suffix, which would make the frame's own address a download.
            opener.setQuery(QStringLiteral("target=") + QString::fromLatin1(QUrl::toPercentEncoding(target))
                + QStringLiteral("&x"));
            web.run(QStringLiteral("addFrame(%1)").arg(quoted(opener.toString())));
            // A window loaded in the view may replace the page before its frame has loaded.
            if (c.outcome != Outcome::Loads) {
                ASSERT_TRUE(web.waitFor(QStringLiteral("window.__framesLoaded === 1")));
            }
            break;
        }
        }
        switch (c.outcome) {
        case Outcome::Download:
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return scene.fileDialogs.saveRequests.size() == dialogsBefore + 1; }, 20000));
            EXPECT_EQ(viewPath(), QStringLiteral("/start"));
            break;
        case Outcome::Browser:
            EXPECT_TRUE(
                testsupport::processEventsUntil([&] { return scene.workspace.openedUrls.size() == openedBefore + 1; }));
            EXPECT_EQ(scene.workspace.openedUrls.value(openedBefore), QUrl(target));
            EXPECT_EQ(viewPath(), QStringLiteral("/start"));
            break;
        case Outcome::Loads:
            EXPECT_TRUE(shows(QString::fromLatin1(c.target)));
            break;
        case Outcome::Nothing:
            // The main frame's own window comes after the one asked for, and is judged after it.
            web.run(QStringLiteral("window.open('/next')"));
            EXPECT_TRUE(shows(QStringLiteral("/next")));
            EXPECT_EQ(fetches(), fetchesBefore);
            EXPECT_FALSE(scene.downloads.isDownloading());
            break;
        }
        if (c.outcome != Outcome::Download) {
            EXPECT_EQ(scene.fileDialogs.saveRequests.size(), dialogsBefore);
        }
        if (c.outcome != Outcome::Browser) {
            EXPECT_EQ(scene.workspace.openedUrls.size(), openedBefore);
        }
    }
}

struct ManualCase {
    const char *what;
    bool configuredPage;
    const char *action; // a call of the start page's, with %1 the manual's address
    const char *shownPath; // where the view ends; empty: it stays
    bool opened;
};

// Only the manual's own address, asked for by the main frame of a page that may ask, goes to
// the desktop's browser; an address that merely holds it is an ordinary page.
TEST_F(AskingPage, TheManualOpensOnlyForItsOwnAddressAskedByTheMainFrame)
{
    const ManualCase cases[] = {
        { "a link to a place in the manual", true, "clickLink(%1 + '#chapter-2')", "", true },
        { "a link to another page that holds the manual's address", true, "clickLink('/x?u=' + encodeURIComponent(%1))",
            "/x", false },
        { "ten frames of other pages that hold it", true,
            "for (var i = 0; i < 10; ++i) addFrame('/x?i=' + i + '&u=' + %1)", "", false },
        { "a frame of the manual itself", true, "addFrame(%1)", "", false },
        { "a link to the manual on another site's page", false, "clickLink(%1)", "/manual", false },
    };
    for (const ManualCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start(c.configuredPage ? tabSite : otherSite));
        const qsizetype openedBefore = scene.workspace.openedUrls.size();
        web.run(QString::fromLatin1(c.action).arg(quoted(manual().toString())));
        if (c.opened) {
            EXPECT_TRUE(
                testsupport::processEventsUntil([&] { return scene.workspace.openedUrls.size() == openedBefore + 1; }));
        } else if (*c.shownPath != '\0') {
            EXPECT_TRUE(shows(QString::fromLatin1(c.shownPath)));
        } else {
            EXPECT_TRUE(web.waitFor(QStringLiteral("window.__framesLoaded > 0 && window.__framesLoaded === "
                                                   "document.querySelectorAll('iframe').length")));
        }
        EXPECT_EQ(scene.workspace.openedUrls.size() - openedBefore, c.opened ? 1 : 0);
        if (*c.shownPath == '\0') {
            EXPECT_EQ(viewPath(), QStringLiteral("/start"));
        }
    }
}

} // namespace
