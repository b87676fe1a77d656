/*
 * Runs scene.downloads against a local HTTP server and checks what reaches the save dialog, the
 * disk, the log and the toast. A test sets canned replies and, where it needs another one, the
 * dialog's answer; download() then starts one transfer and runs the event loop until it has ended.
 * The fixture is built anew for each test, so dialog requests and log lines pile up only within
 * one test, and loops that expect one dialog per case clear the request list first.
 */
#include "base/prefs/NepLocalizedString.h"
#include "tests/home/web/WebScene.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{

using testsupport::CannedReply;

const QByteArray PdfBody = "%PDF-1.4 test body";
// The page that offers the files.
const QUrl OfferingPage(QStringLiteral("https://tab.invalid/page"));

// A local file host, the save dialog of the fake desktop and an empty folder to save in.
class PageDownloads : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test asks for addresses of a
    // server that does not listen.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        folder = testsupport::makeTemporaryFolder(QStringLiteral("saved"));
        // The default answer lies in the fresh folder. Tests of a cancelled dialog or a failed
        // write replace it before they start the download.
        scene.fileDialogs.saveAnswer = folder + QStringLiteral("/chosen.pdf");
    }

    // Starts the download that the page offers and waits until it has ended: its dialog was
    // answered, or it ended without one.
    void download(const QString &address, const QUrl &page = OfferingPage)
    {
        // Busy is the one answer that fails here, because the helper also serves addresses that
        // are refused and need not answer Started.
        EXPECT_NE(scene.downloads.downloadFile(address, page), DownloadFileManager::Start::Busy);
        // The transfer moves on through events, so they must be processed while waiting. With
        // answerAtOnce off this wait could not succeed, since an open dialog keeps the download
        // going; such tests call downloadFile() directly.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !scene.downloads.isDownloading(); }));
    }

    // Lists plain files directly in the folder, so a file written into a subfolder would not show
    // here.
    QStringList savedFiles() const { return QDir(folder).entryList(QDir::Files); }

    // The order of these members matters: the log is constructed before the server and the scene
    // and destroyed after them, and the scene goes before the server that its downloads talk to.
    testsupport::StdoutCapture log;
    testsupport::HttpTestServer server;
    testsupport::WebScene scene;
    QString folder;
};

TEST_F(PageDownloads, ANamedFileIsOfferedUnderItsNameAndSavedWhole)
{
    server.setReply("GET", QStringLiteral("/f/get"),
        CannedReply { .contentType = "application/pdf",
            .body = PdfBody,
            .headers = { { "Content-Disposition", "attachment; filename=\"report.v2.pdf\"" } } });
    download(server.url(QStringLiteral("/f/get")).toString());
    // This is an ASSERT because the lines after it index the first request; with an empty list
    // they would read past its end.
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_EQ(scene.fileDialogs.saveRequests[0].suggestedName, QStringLiteral("report.v2.pdf"));
    EXPECT_EQ(scene.fileDialogs.saveRequests[0].defaultSuffix, QStringLiteral("pdf"));
    QFile saved(scene.fileDialogs.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), PdfBody);
    // The mask leaves a non-zero value if a single one of the three execute bits is set, so a
    // saved download must be executable for nobody.
    EXPECT_FALSE(saved.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

TEST_F(PageDownloads, ANameThatClimbsOutIsReducedToItsBaseName)
{
    // The server reads the path decoded.
    server.setReply("GET", QStringLiteral("/../../evil.pdf"), CannedReply { .body = PdfBody });
    // Here the name comes from the header with its slashes written as %2F. Taken literally it
    // holds no slash, so evil.pdf comes out only if the escapes count as separators too.
    server.setReply("GET", QStringLiteral("/named"),
        CannedReply {
            .body = PdfBody, .headers = { { "Content-Disposition", "attachment; filename=\"..%2F..%2Fevil.pdf\"" } } });
    for (const QString &path : { QStringLiteral("/..%2F..%2Fevil.pdf"), QStringLiteral("/named") }) {
        SCOPED_TRACE(path.toStdString());
        scene.fileDialogs.saveRequests.clear();
        // The address is joined as text so that %2F stays as written. The root address ends in a
        // slash, so mid(1) drops the path's own: "/named" is added as "named".
        download(server.url(QStringLiteral("/")).toString() + path.mid(1));
        ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
        EXPECT_EQ(scene.fileDialogs.saveRequests[0].suggestedName, QStringLiteral("evil.pdf"));
    }
}

struct RefusedCase {
    const char *what;
    CannedReply reply;
};

TEST_F(PageDownloads, NoDialogForAPageAnErrorOrANamelessFile)
{
    // The reply cases[i] is served at paths[i], so both arrays need the same length and order. A
    // case added without its path would read past the end of paths.
    const RefusedCase cases[] = {
        { "an html page", CannedReply { .contentType = "text/html", .body = "<p>" } },
        { "a 404 answer", CannedReply { .status = 404, .contentType = "application/pdf", .body = "missing" } },
        { "a 500 answer", CannedReply { .status = 500, .body = "broken" } },
        { "a dropped connection", CannedReply { .dropConnection = true } },
        { "a file past the size limit", CannedReply { .body = QByteArray(4097, 'x') } },
    };
    const QString paths[] = { QStringLiteral("/x/page.html"), QStringLiteral("/x/gone.pdf"),
        QStringLiteral("/x/broken.pdf"), QStringLiteral("/x/dropped.pdf"), QStringLiteral("/x/large.pdf") };
    // With the cap at 4096 the body of 4097 bytes is one too many, while the other bodies stay far
    // below it and end for their own reasons.
    testsupport::ScopedSettings limit { { { QStringLiteral("http/maxDownloadBytes"), QStringLiteral("4096") } } };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        server.setReply("GET", paths[i], cases[i].reply);
        download(server.url(paths[i]).toString());
        // The list needs no clearing between cases because each must leave it empty; one unwanted
        // dialog therefore fails the later cases as well.
        EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
    }
    EXPECT_TRUE(savedFiles().isEmpty());
}

struct DataCase {
    const char *address;
    const char *suffix; // empty: no dialog
    // A byte array rather than a C string, so that an expected body can contain a zero byte.
    QByteArray body;
};

TEST_F(PageDownloads, DataAddressesAreSavedByTheirMediaType)
{
    // AAEC decodes to the bytes 0, 1 and 2. The length 3 is given because the leading zero would
    // otherwise end the literal at once and leave an empty body.
    const DataCase cases[] = {
        { "data:application/octet-stream;base64,AAEC", "xlsx", QByteArray("\x00\x01\x02", 3) },
        { "data:image/svg+xml;base64,PHN2Zy8+", "svg", "<svg/>" },
        { "data:text/plain,hello%20there", "txt", "hello there" },
        { "data:text/html,<p>x</p>", "", {} },
    };
    for (const auto &[address, suffix, body] : cases) {
        SCOPED_TRACE(address);
        scene.fileDialogs.saveRequests.clear();
        // Without this a file left by the case before could be opened below in place of one that
        // was not written. On the first pass there is nothing to remove, and the result is
        // ignored.
        QFile::remove(scene.fileDialogs.saveAnswer);
        download(QString::fromUtf8(address));
        if (*suffix == '\0') {
            EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
            continue;
        }
        ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
        EXPECT_EQ(scene.fileDialogs.saveRequests[0].defaultSuffix, QString::fromUtf8(suffix));
        EXPECT_EQ(scene.fileDialogs.saveRequests[0].suggestedName, QStringLiteral("download"));
        QFile saved(scene.fileDialogs.saveAnswer);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), body);
    }
}

TEST_F(PageDownloads, OnlyWebAndDataAddressesAreFetched)
{
    // The file exists and can be read, so a missing dialog means that the address was refused, not
    // that there was nothing to fetch.
    QFile secret(folder + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    // The third address has an allowed scheme but an empty host, so the scheme alone does not
    // decide.
    for (const QString &address : { QUrl::fromLocalFile(secret.fileName()).toString(),
             QStringLiteral("ftp://127.0.0.1/a.pdf"), QStringLiteral("http:///a.pdf") }) {
        SCOPED_TRACE(address.toStdString());
        download(address);
        EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("only http, https and data")));
}

struct NotSavedCase {
    const char *what;
    QString address;
    const char *line;
};

// A page that offers what is not saved, again and again and with long addresses, gets one
// short line for each kind; another page's origin gets its own.
TEST_F(PageDownloads, WhatIsNotSavedIsLoggedOncePerPageOriginCutShort)
{
    testsupport::ScopedSettings limit { { { QStringLiteral("http/maxDownloadBytes"), QStringLiteral("4096") } } };
    // The path has 60001 characters, so a log line that held the whole address would be far over
    // the 1024 allowed below.
    const QString longPath = QStringLiteral("/") + QStringLiteral("x").repeated(60000);
    server.setReply(
        "GET", longPath + QStringLiteral(".html"), CannedReply { .contentType = "text/html", .body = "<p>" });
    // The .pdf path has no reply set, which makes it the failed download. The data address decodes
    // to 5000 bytes, above the cap of 4096, and its Base64 text alone is 6668 characters long.
    const NotSavedCase cases[] = {
        { "another scheme", QStringLiteral("ftp://127.0.0.1") + longPath + QStringLiteral(".pdf"), "Not downloaded" },
        { "a failed download", server.url(longPath + QStringLiteral(".pdf")).toString(), "Download failed" },
        { "a page", server.url(longPath + QStringLiteral(".html")).toString(), "Not offered for saving" },
        { "a data address past the cap",
            QStringLiteral("data:application/pdf;base64,") + QString::fromLatin1(QByteArray(5000, 'p').toBase64()),
            "Download failed" },
    };
    int row = 0;
    for (const NotSavedCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Pages of their own, which have not been told of a failed download yet.
        const QUrl page(QStringLiteral("https://row%1.invalid/page").arg(++row));
        const QUrl otherPage(QStringLiteral("https://other%1.invalid/page").arg(row));
        // A capture for this case alone, so that its count starts at zero.
        testsupport::StdoutCapture caseLog;
        // Four downloads from two origins, each origin twice: the count of 2 below means one line
        // for each origin and none for the repeats.
        for (const QUrl &offering : { page, page, otherPage, otherPage })
            download(c.address, offering);
        EXPECT_EQ(caseLog.text().count(QString::fromUtf8(c.line)), 2) << caseLog.text().left(2000).toStdString();
        EXPECT_LT(caseLog.longestLine().size(), 1024) << caseLog.longestLine().left(300).toStdString();
        EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
    }
}

TEST_F(PageDownloads, TheSaveDialogIsASheetOnTheMainWindow)
{
    download(QStringLiteral("data:text/plain,hello"));
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    // Checked first, because a missing window and a dialog without a parent would compare equal as
    // two null pointers.
    ASSERT_NE(scene.mainWindow.mainWindow(), nullptr);
    EXPECT_EQ(scene.fileDialogs.saveRequests[0].parent, scene.mainWindow.mainWindow());
}

// From its fetch until its dialog is answered, or goes without an answer, a download keeps
// every other one from starting.
TEST_F(PageDownloads, OneDownloadAtATime)
{
    using Start = DownloadFileManager::Start;
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    server.setReply("GET", QStringLiteral("/f/b.pdf"), CannedReply { .body = PdfBody });
    // Dialogs now wait in pending until the test answers them, which holds the download in its
    // second phase.
    scene.fileDialogs.answerAtOnce = false;
    const QString first = server.url(QStringLiteral("/f/a.pdf")).toString();
    const QString second = server.url(QStringLiteral("/f/b.pdf")).toString();

    ASSERT_EQ(scene.downloads.downloadFile(first, OfferingPage), Start::Started);
    EXPECT_EQ(scene.downloads.downloadFile(second, OfferingPage), Start::Busy);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return scene.fileDialogs.pending.size() == 1; }));
    EXPECT_EQ(scene.downloads.downloadFile(second, OfferingPage), Start::Busy);
    // A data address needs no network, yet it is turned away as well while the dialog is open.
    EXPECT_EQ(scene.downloads.downloadFile(QStringLiteral("data:text/plain,x"), OfferingPage), Start::Busy);
    // A refused download must not be queued either: the pause gives a wrongly started request time
    // to reach the server before the count is taken.
    testsupport::processEventsFor(100);
    EXPECT_EQ(server.requestsFor(QStringLiteral("/f/b.pdf")), 0);

    scene.fileDialogs.answerNext(folder + QStringLiteral("/a.pdf"));
    // No events are processed between the answer and this check, so the file must be written
    // within the answer itself.
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/a.pdf")));
    ASSERT_EQ(scene.downloads.downloadFile(second, OfferingPage), Start::Started);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return scene.fileDialogs.pending.size() == 1; }));
    // The dialog goes with its window, unanswered.
    scene.fileDialogs.pending.clear();
    // Dropping the pending request without an answer must free the manager. The count of 2 below
    // covers the dialogs of a.pdf and b.pdf, since this third download has had no events to reach
    // its own.
    EXPECT_EQ(scene.downloads.downloadFile(first, OfferingPage), Start::Started);
    EXPECT_EQ(scene.fileDialogs.saveRequests.size(), 2);
}

TEST_F(PageDownloads, ACancelledDialogWritesNothing)
{
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    // An empty path is how the dialog reports that it was cancelled.
    scene.fileDialogs.saveAnswer.clear();
    download(server.url(QStringLiteral("/f/a.pdf")).toString());
    // Shows that the dialog did open, so that the empty folder below is due to the cancelling and
    // not to a refused download.
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(PageDownloads, AFailedWriteIsLoggedAndShown)
{
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    // The parent folder does not exist, so the file cannot be opened for writing.
    scene.fileDialogs.saveAnswer = folder + QStringLiteral("/missing-folder/a.pdf");
    download(server.url(QStringLiteral("/f/a.pdf")).toString());
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Cannot save the file")));
    EXPECT_TRUE(scene.toast.window() && scene.toast.window()->isVisible());
    // The expected text is looked up with the scene's own language and tables, so the check does
    // not depend on which language is set.
    EXPECT_EQ(scene.toast.textBtn()->text(),
        NepLocalizedString::nepAppLocalizedString(QStringLiteral("文件保存失败"), scene.language, scene.tables));
}

TEST_F(PageDownloads, AFullDiskKeepsTheFileThereAndIsShown)
{
    testsupport::FullFileSystem disk;
    // Such a file system cannot be had on every machine; the test is then skipped with the reason
    // given instead of failing.
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    scene.fileDialogs.saveAnswer = disk.path() + QStringLiteral("/a.pdf");
    // The earlier file must be written and closed before the disk is filled, or there would be no
    // room left for it.
    QFile earlier(scene.fileDialogs.saveAnswer);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier file");
    earlier.close();
    disk.fill();

    download(server.url(QStringLiteral("/f/a.pdf")).toString());

    EXPECT_TRUE(log.text().contains(
        QStringLiteral("Cannot save the file %1: No space left on device").arg(scene.fileDialogs.saveAnswer)))
        << qPrintable(log.text());
    EXPECT_TRUE(scene.toast.window() && scene.toast.window()->isVisible());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier file");
    // Just the old file may remain: a partly written or temporary file next to it would show in
    // this list.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList { QStringLiteral("a.pdf") });
}

} // namespace
