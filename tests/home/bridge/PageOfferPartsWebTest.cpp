// A configured tab that offers files longer than one message: they reach the application
// in parts, and what is saved is the file the page offered, byte for byte, or nothing.

#include "base/util/NotificationCenter.h"
#include "home/bridge/HomeContentView.h"
#include "home/bridge/PageMessageBounds.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/web/PageScripts.h"
#include "tests/home/bridge/PageBridgeStack.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// offer(seed, size) offers the file that madeFile(seed, size) makes, as a data address, and
// offerFiller(size) a file of that size that is never to be saved. A page loaded after
// offerAfterReload was stored offers that file at once.
const QByteArray OfferingPage = R"(<!doctype html><p>offers</p><script>
window.offer = function (seed, size) {
  var bytes = new Uint8Array(size), x = seed >>> 0;
  for (var i = 0; i < size; ++i) { x = (Math.imul(x, 1664525) + 1013904223) >>> 0; bytes[i] = x >>> 24; }
  var binary = '';
  for (var at = 0; at < size; at += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  window.webkit.messageHandlers.PlaySound.postMessage('data:application/pdf;base64,' + btoa(binary));
};
window.offerFiller = function (size) {
  window.webkit.messageHandlers.PlaySound.postMessage('data:application/pdf;base64,' + 'QUJD'.repeat(size / 3));
};
var then = sessionStorage.getItem('offerAfterReload');
if (then) { sessionStorage.removeItem('offerAfterReload'); window.offer.apply(null, JSON.parse(then)); }
</script>)";

QByteArray madeFile(quint32 seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

struct MadeFile {
    quint32 seed;
    int size;
};

struct OfferRow {
    const char *what;
    // Messages the page may still send when it begins; the clock stands still meanwhile.
    int budgetLeft;
    // A part that the application's world sends first, as a bridge script that stopped
    // half-way through an offer would; empty for none.
    const char *strayPart;
    const char *script;
    std::vector<MadeFile> saved;
    // The reason of the one line of the offer dropped; empty when none is.
    const char *dropped;
};

class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Containers of a configured tab on 127.0.0.1 over the real bridge; the save dialog is
// answered at once, and the clock of the pages' message budget moves only when told.
class PageOfferParts : public ::testing::Test
{
protected:
    PageOfferParts()
    {
        EXPECT_TRUE(site.listen());
        site.setReply("GET", QStringLiteral("/tab"), { .contentType = "text/html", .body = OfferingPage });
        scene
            = std::make_unique<testsupport::WebScene>(testsupport::oneConfiguredTab(site.url(QStringLiteral("/tab"))));
        scene->fileDialogs.answerAtOnce = true;
        bridge = std::make_unique<testsupport::PageBridgeStack>(*scene, notifications, chooser);
    }

    std::unique_ptr<HomeContentView> container() { return bridge->container(); }

    // Spends that many messages of the page's budget, in batches the bridge script holds whole.
    static bool spend(HomeContentView &view, int messages)
    {
        testsupport::runInPage(
            view, QStringLiteral("window.__spent = 0; window.spent = function () { ++window.__spent; };"));
        for (int posted = 0; posted < messages;) {
            const int batch = std::min(200, messages - posted);
            testsupport::runInPage(view,
                QStringLiteral("for (var i = 0; i < %1; ++i) window.webkit.messageHandlers.CefViewQuery.postMessage("
                               "{request: 'device/getIsFirstOpenedStatus', onSuccess: 'spent'});")
                    .arg(batch));
            posted += batch;
            if (!testsupport::waitInPage(view, QStringLiteral("window.__spent === %1").arg(posted), 60000))
                return false;
        }
        return true;
    }

    // Once the application has read every message before it, a request is answered again.
    static bool settled(HomeContentView &view)
    {
        testsupport::runInPage(view,
            QStringLiteral("window.__settled = false;"
                           "window.settle = function () { window.__settled = true; };"
                           "window.webkit.messageHandlers.CefViewQuery.postMessage("
                           "{request: 'device/getIsFirstOpenedStatus', onSuccess: 'settle'});"));
        return testsupport::waitInPage(view, QStringLiteral("window.__settled"), 60000);
    }

    testsupport::ManualScheduler clock;
    testsupport::ScopedScheduler clockScope { clock };
    testsupport::HttpTestServer site;
    std::unique_ptr<testsupport::WebScene> scene;
    NotificationCenter notifications;
    NoChooser chooser;
    std::unique_ptr<testsupport::PageBridgeStack> bridge;
};

TEST_F(PageOfferParts, AFileOfferedInPartsIsSavedWholeOrNotAtAll)
{
    const OfferRow rows[] = {
        { "a reload in the middle of an offer, then a new offer", PageMessageBounds::MessageBurst, "",
            "sessionStorage.setItem('offerAfterReload', '[2, 2500000]'); offerFiller(10000000); location.reload();",
            { { 2, 2500000 } }, "the page navigated" },
        { "an offer whose end never comes, then a new offer", PageMessageBounds::MessageBurst,
            R"({"offer":7,"index":0,"length":2000})", "offer(3, 1500000);", { { 3, 1500000 } },
            "a new offer began before its end" },
        { "a part refused in the middle", 2, "", "offerFiller(4500000);", {}, "a part was not taken" },
        { "two offers back to back", PageMessageBounds::MessageBurst, "", "offer(5, 2500000); offer(6, 4500000);",
            { { 5, 2500000 }, { 6, 4500000 } }, "" },
    };
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("offer-parts"));
    const QString droppedLine = QStringLiteral("dropped, nothing of it saved");
    int row = 0;
    for (const OfferRow &r : rows) {
        SCOPED_TRACE(r.what);
        ++row;
        // A new container has its whole budget, and the clock does not refill it.
        auto view = container();
        ASSERT_TRUE(testsupport::loadPage(view->webView(), site.url(QStringLiteral("/tab"))));
        ASSERT_TRUE(spend(*view, PageMessageBounds::MessageBurst - r.budgetLeft));
        if (*r.strayPart) {
            testsupport::runInPage(*view,
                QStringLiteral(
                    "qt.webChannelTransport.send(JSON.stringify({type: 6, id: 'stray', object: 'deskloomBridge',"
                    " method: 'OfferPart', args: [%1, 'data:application/pdf;base64,QUJD']}));")
                    .arg(PageScripts::quoted(QString::fromUtf8(r.strayPart))),
                QWebEngineScript::ApplicationWorld);
        }
        QStringList paths;
        for (size_t i = 0; i < r.saved.size(); ++i)
            paths << QStringLiteral("%1/row%2-%3.pdf").arg(folder).arg(row).arg(i);
        const QString unexpected = QStringLiteral("%1/row%2-unexpected.pdf").arg(folder).arg(row);
        scene->fileDialogs.saveAnswers = paths;
        scene->fileDialogs.saveAnswer = unexpected;
        const qsizetype dialogs = scene->fileDialogs.saveRequests.size();
        const int droppedLines = *r.dropped ? 1 : 0;
        testsupport::StdoutCapture log;

        testsupport::runInPage(*view, QString::fromUtf8(r.script));
        ASSERT_TRUE(testsupport::processEventsUntil(
            [&] {
                return scene->fileDialogs.saveRequests.size() - dialogs == qsizetype(r.saved.size())
                    && log.text().count(droppedLine) == droppedLines;
            },
            60000))
            << log.text().toStdString();
        // The budget whole again, every message the page sent before is read.
        clock.advance(60000);
        ASSERT_TRUE(settled(*view));

        EXPECT_EQ(scene->fileDialogs.saveRequests.size() - dialogs, qsizetype(r.saved.size()));
        EXPECT_EQ(log.text().count(droppedLine), droppedLines) << log.text().toStdString();
        if (*r.dropped) {
            EXPECT_TRUE(log.text().contains(droppedLine + QStringLiteral(": ") + QString::fromUtf8(r.dropped)))
                << log.text().toStdString();
        }
        EXPECT_FALSE(log.text().contains(QStringLiteral("Download"))) << log.text().toStdString();
        for (size_t i = 0; i < r.saved.size(); ++i) {
            QFile saved(paths[qsizetype(i)]);
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << paths[qsizetype(i)].toStdString();
            const QByteArray bytes = saved.readAll();
            EXPECT_EQ(bytes.size(), r.saved[i].size);
            EXPECT_TRUE(bytes == madeFile(r.saved[i].seed, r.saved[i].size)) << "file " << i << " differs";
        }
        EXPECT_FALSE(QFile::exists(unexpected));
    }
}

} // namespace
