// A configured tab that floods the application with messages: what the log and the
// process's memory grow by, for a bounded number of messages of each kind.

#include "base/util/NotificationCenter.h"
#include "home/bridge/HomeContentView.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "tests/home/bridge/PageBridgeStack.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace
{

// The page of every address of the flooding site. Loaded with "reload=n&of=m" in its query,
// it posts a request it may not send and, once that was read, loads itself again with the
// next n, up to m.
const QByteArray FloodPage = R"(<!doctype html><p>flood</p><script>
window.got = function () {};
var reload = /[?&]reload=(\d+)&of=(\d+)/.exec(location.search);
if (reload) {
  var n = +reload[1], of = +reload[2];
  window.next = function () {
    if (n < of) location.replace(location.pathname + '?reload=' + (n + 1) + '&of=' + of);
    else window.__floodDone = true;
  };
  window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/sendEmail?content=' + n, onSuccess: 'got'});
  window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea', onSuccess: 'next'});
}
</script>)";

// Answers every address with the flood page, and those under /missing/ with 404; keeps
// nothing of what it was asked, so that the test process's memory is the application's.
class FloodSite : public QObject
{
public:
    FloodSite()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(*socket); });
            }
        });
    }

    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    static void answer(QTcpSocket &socket)
    {
        const QByteArray head = socket.peek(socket.bytesAvailable());
        if (!head.contains("\r\n\r\n"))
            return;
        socket.readAll();
        const bool missing = head.startsWith("GET /missing/");
        const QByteArray body = missing ? QByteArray("missing") : FloodPage;
        socket.write((missing ? "HTTP/1.1 404 Not Found\r\n" : "HTTP/1.1 200 OK\r\n")
            + QByteArray("Content-Type: text/html\r\nContent-Length: ") + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body);
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
};

class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak (VmHWM) again from the present size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct FloodCase {
    const char *name;
    // The loop's body; i counts the messages, big is 10 KB of text, site the site's origin,
    // path60k a path of 60 KB on it. A flood that reloads the page sets window.__reloads.
    const char *post;
    int messages;
};

void PrintTo(const FloodCase &value, std::ostream *out)
{
    *out << value.name;
}

// An update check that the store never answers.
struct SilentStore {
    SilentStore()
    {
        EXPECT_TRUE(listening);
        server.setReply("GET", QStringLiteral("/lookup"), { .delayMs = 600000 });
    }

    testsupport::HttpTestServer server;
    bool listening = server.listen();
    testsupport::ScopedSettings settings { { { QStringLiteral("update/lookupBase"), server.url(QString()).toString() },
        { QStringLiteral("update/timeoutMs"), QStringLiteral("600000") } } };
};

// A configured tab on the flooding site, in a page container over the real bridge.
class PageLimits : public ::testing::Test
{
protected:
    PageLimits()
    {
        EXPECT_TRUE(site.listen());
        scene
            = std::make_unique<testsupport::WebScene>(testsupport::oneConfiguredTab(site.url(QStringLiteral("/tab"))));
        scene->fileDialogs.answerAtOnce = false;
        bridge = std::make_unique<testsupport::PageBridgeStack>(*scene, notifications, chooser);
        view = bridge->container();
    }

    QVariant run(const QString &script) { return testsupport::runScript(view->webView().homePage(), script, 10000); }

    bool waitFor(const QString &condition, int timeoutMs)
    {
        return testsupport::processEventsUntil(
            [&] { return run(QStringLiteral("!!(%1)").arg(condition)).toBool(); }, timeoutMs);
    }

    bool loadTab() { return testsupport::loadPage(view->webView(), site.url(QStringLiteral("/tab"))); }

    // Once the application has read every message before it, a request is answered again.
    bool settled()
    {
        run(QStringLiteral("window.__settled = false;"
                           "window.settle = function () { window.__settled = true; };"));
        return testsupport::processEventsUntil(
            [&] {
                run(QStringLiteral("window.webkit.messageHandlers.CefViewQuery.postMessage("
                                   "{request: 'device/getIsFirstOpenedStatus', onSuccess: 'settle'});"));
                return waitFor(QStringLiteral("window.__settled"), 2000);
            },
            60000);
    }

    FloodSite site;
    std::unique_ptr<testsupport::WebScene> scene;
    NotificationCenter notifications;
    NoChooser chooser;
    std::unique_ptr<testsupport::PageBridgeStack> bridge;
    std::unique_ptr<HomeContentView> view;
};

class PageFlood : public PageLimits, public ::testing::WithParamInterface<FloodCase>
{
};

// The log grows by less than 10 MB with no line of 1 kB or more, and the process by less
// than 100 MB, at its peak and after.
TEST_P(PageFlood, TheLogAndTheProcessStaySmall)
{
    const FloodCase &flood = GetParam();
    SilentStore store;
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    const qint64 before = statusKb("VmRSS");
    resetPeak();
    testsupport::StdoutCapture log;
    run(QStringLiteral("(function () {"
                       "  var big = 'x'.repeat(10240), site = location.origin, i = 0;"
                       "  var path60k = '/tab/' + 'p'.repeat(60 * 1024);"
                       "  function batch() {"
                       "    for (var k = 0; k < 50 && i < %1; ++k, ++i) { %2 }"
                       "    if (i < %1) setTimeout(batch, 0); else if (!window.__reloads) window.__floodDone = true;"
                       "  }"
                       "  batch();"
                       "})();")
            .arg(flood.messages)
            .arg(QString::fromUtf8(flood.post)));
    ASSERT_TRUE(waitFor(QStringLiteral("window.__floodDone"), 100000));
    ASSERT_TRUE(settled());
    const qint64 peak = statusKb("VmHWM") - before;
    const qint64 after = statusKb("VmRSS") - before;
    const QByteArray written = log.text().toUtf8();
    const qsizetype longest = log.longestLine().size();
    std::cerr << flood.name << ": " << flood.messages << " messages, log " << written.size() << " bytes, longest line "
              << longest << " bytes, process " << after / 1024 << " MB more after, " << peak / 1024
              << " MB more at its peak\n";
    EXPECT_LT(written.size(), 10 << 20);
    EXPECT_LT(longest, 1024) << written.left(2000).toStdString();
    EXPECT_LT(after, 100 << 10);
    EXPECT_LT(peak, 100 << 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageFlood,
    ::testing::Values(
        FloodCase { "AcceptedRequests",
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/langList?type=' + big + i,"
            " onSuccess: 'got'});",
            3000 },
        FloodCase { "CallbacksThatDoNotExist",
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea',"
            " onSuccess: 'missing' + big + i});",
            3000 },
        FloodCase { "OffersOfAnotherScheme",
            "window.webkit.messageHandlers.PlaySound.postMessage('ftp://127.0.0.1/' + big + i);", 3000 },
        FloodCase { "OffersThatFail",
            "window.webkit.messageHandlers.PlaySound.postMessage(site + '/missing/' + big + i + '.pdf');", 3000 },
        FloodCase { "RequestsAnsweredLater",
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'operation/checkUpdate?' + big + i,"
            " onSuccess: 'got'});",
            6000 },
        FloodCase { "PushedAddressesWithRefusedRequests",
            "try { history.pushState(null, '', path60k + i); } catch (e) {}"
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/sendEmail?content=' + big + i,"
            " onSuccess: 'got'});",
            3000 },
        FloodCase { "HashChangesWithRefusedRequests",
            "try { location.hash = big + i; } catch (e) {}"
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/exportLogs?' + big + i,"
            " onSuccess: 'got'});",
            3000 },
        FloodCase { "Alerts", "alert(big + i);", 3000 },
        FloodCase {
            "ReloadsWithALongPath", "window.__reloads = true; location.replace(path60k + '?reload=1&of=100');", 1 }),
    [](const ::testing::TestParamInfo<FloodCase> &info) { return std::string(info.param.name); });

struct OutsideTextCase {
    const char *what;
    // Run in the tab; big is 60 KB of text, wide 20,000 characters of three bytes in UTF-8.
    const char *script;
    const char *line; // the start of the line it gives
};

// Whatever the page sends, a line holds a short prefix of it and its length, under 1 kB.
TEST_F(PageLimits, EveryLineOfOutsideTextIsAPrefixAndItsLength)
{
    const OutsideTextCase cases[] = {
        { "a callback name that does not exist",
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea', onSuccess: 'no' + big});",
            "error === " },
        { "a callback that throws a long error",
            "window.thrower = function () { throw new Error(wide); };"
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea', onSuccess: 'thrower'});",
            "error === " },
        { "an accepted request",
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/langList?type='"
            " + wide, onSuccess: 'got'});",
            "requestUrl == " },
        { "a refused request of a page with a long address",
            "history.pushState(null, '', '/tab/' + big);"
            "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/sendEmail?content=' + wide,"
            " onSuccess: 'got'});",
            "Page request of a page that may not ask it" },
        { "a file offer of another scheme", "window.webkit.messageHandlers.PlaySound.postMessage('ftp://x/' + big);",
            "Not downloaded" },
        { "a failed download",
            "window.webkit.messageHandlers.PlaySound.postMessage(location.origin + '/missing/' + wide + '.pdf');",
            "Download failed" },
        { "an alert", "alert(big);", "messss--" },
    };
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    for (const OutsideTextCase &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StdoutCapture log;
        run(QStringLiteral("var big = 'x'.repeat(60 * 1024), wide = '\u4e2d'.repeat(20000); %1")
                .arg(QString::fromUtf8(c.script)));
        const QString start = QString::fromUtf8(c.line);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return log.text().contains(start); }, 20000));
        EXPECT_LT(log.longestLine().size(), 1024) << log.longestLine().left(300).toStdString();
        for (const QByteArray &line : log.text().toUtf8().split('\n')) {
            if (line.contains(start.toUtf8())) {
                EXPECT_TRUE(line.contains(" characters)")) << line.left(300).toStdString();
            }
        }
    }
}

// A body longer than a request may be, or more messages than are held at a time, go no
// further than the page's own process; the application is told once of each.
TEST_F(PageLimits, MessagesPastTheBridgeScriptsBoundsAreDroppedInThePage)
{
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    testsupport::StdoutCapture log;
    run(QStringLiteral("window.answered = 0; window.count = function () { ++window.answered; };"
                       "window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea?'"
                       " + 'x'.repeat(%1), onSuccess: 'count'});"
                       "for (var i = 0; i < 3000; ++i)"
                       "  window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/userArea',"
                       "    onSuccess: 'count'});")
            .arg(PageMessageBounds::LongestRequest));
    ASSERT_TRUE(settled());
    const int answered = run(QStringLiteral("window.answered")).toInt();
    EXPECT_EQ(answered, BridgeShim::MostHeld);
    EXPECT_EQ(log.text().count(QStringLiteral("Messages longer than a page may send, dropped in the page")), 1);
    EXPECT_EQ(log.text().count(QStringLiteral("Messages past those held at a time, dropped in the page")), 1);
    EXPECT_EQ(log.text().count(QStringLiteral("requestUrl == app/userArea?")), 0);
}

// Messages that pass the bridge script but come faster than a page may send are not taken,
// with one line for the page.
TEST_F(PageLimits, APageGetsAtMostItsBurstAndThenItsNumberASecond)
{
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    testsupport::StdoutCapture log;
    const QString refused = QStringLiteral("Message past the number a page may send, not taken");
    run(QStringLiteral("window.answered = 0; window.count = function () { ++window.answered; };"));
    // Batches the bridge script holds whole, each once the earlier ones were read.
    const int batch = BridgeShim::MostHeld - BridgeShim::MostSent;
    int posted = 0;
    while (posted < 50 * batch && !log.text().contains(refused)) {
        run(QStringLiteral("for (var i = 0; i < %1; ++i) window.webkit.messageHandlers.CefViewQuery.postMessage("
                           "{request: 'app/userArea', onSuccess: 'count'});")
                .arg(batch));
        posted += batch;
        const int expected = posted;
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            return log.text().contains(refused) || run(QStringLiteral("window.answered")).toInt() == expected;
        }));
    }
    ASSERT_TRUE(settled());
    const int answered = run(QStringLiteral("window.answered")).toInt();
    EXPECT_GE(answered, PageMessageBounds::MessageBurst);
    EXPECT_LT(answered, posted);
    EXPECT_EQ(log.text().count(refused), 1);
    EXPECT_FALSE(log.text().contains(QStringLiteral("dropped in the page")));
}

// A page's requests that are answered later wait a few at a time: a further one is refused.
TEST_F(PageLimits, RequestsAnsweredLaterWaitAFewAtATime)
{
    SilentStore store;
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    testsupport::StdoutCapture log;
    const QString post = QStringLiteral("for (var i = 0; i < %1; ++i) window.webkit.messageHandlers.CefViewQuery"
                                        ".postMessage({request: 'operation/checkUpdate', onSuccess: 'got'});");
    run(post.arg(HomeContentView::MostWaitingAnswers));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(log.text().contains(QStringLiteral("while others wait")));
    run(post.arg(1));
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return log.text().contains(QStringLiteral("Page request while others wait for their answers")); }));
}

// A file offered as a data address is read within the file size limit: one just under it
// costs the process little more than the file; a longer one is refused in the page.
TEST_F(PageLimits, AFileOfferedAsADataAddressCostsLittleMoreThanTheFile)
{
    ASSERT_TRUE(loadTab());
    ASSERT_TRUE(settled());
    for (const int megabytes : { 60, 200 }) {
        SCOPED_TRACE(megabytes);
        const qint64 before = statusKb("VmRSS");
        resetPeak();
        const qsizetype dialogs = scene->fileDialogs.saveRequests.size();
        testsupport::StdoutCapture log;
        run(QStringLiteral("window.webkit.messageHandlers.PlaySound.postMessage('data:application/pdf;base64,' + "
                           "'QUJD'.repeat(%1 * 1024 * 1024 / 4));")
                .arg(megabytes));
        ASSERT_TRUE(settled());
        if (megabytes == 60) {
            EXPECT_TRUE(testsupport::processEventsUntil(
                [&] { return scene->fileDialogs.saveRequests.size() == dialogs + 1; }, 60000));
        }
        const qint64 peak = statusKb("VmHWM") - before;
        const qint64 after = statusKb("VmRSS") - before;
        std::cerr << "data address of " << megabytes << " MB: process " << after / 1024 << " MB more after, "
                  << peak / 1024 << " MB more at its peak\n";
        if (megabytes == 200) {
            EXPECT_TRUE(log.text().contains(QStringLiteral("Messages longer than a page may send")));
        }
        EXPECT_LT(peak, (megabytes * 3 / 4 + 100) << 10);
        scene->fileDialogs.pending.clear();
    }
}

} // namespace
