#include "base/prefs/NepLocalizedString.h"
#include "tests/home/web/WebScene.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace
{

using testsupport::CannedReply;

const QByteArray PdfBody = "%PDF-1.4 test body";

// A local file host, the save dialog of the fake desktop and an empty folder to save in.
class PageDownloads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        folder = testsupport::makeTemporaryFolder(QStringLiteral("saved"));
        scene.fileDialogs.saveAnswer = folder + QStringLiteral("/chosen.pdf");
    }

    // Starts the download and waits until it offered a dialog or logged why it did not.
    void download(const QString &address)
    {
        const qsizetype offered = scene.fileDialogs.saveRequests.size();
        scene.downloads.downloadFile(address);
        testsupport::processEventsUntil([&] {
            return scene.fileDialogs.saveRequests.size() > offered || log.text().contains(QStringLiteral("Not "))
                || log.text().contains(QStringLiteral("Download failed"));
        });
    }

    QStringList savedFiles() const { return QDir(folder).entryList(QDir::Files); }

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
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_EQ(scene.fileDialogs.saveRequests[0].suggestedName, QStringLiteral("report.v2.pdf"));
    EXPECT_EQ(scene.fileDialogs.saveRequests[0].defaultSuffix, QStringLiteral("pdf"));
    QFile saved(scene.fileDialogs.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), PdfBody);
    EXPECT_FALSE(saved.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

TEST_F(PageDownloads, ANameThatClimbsOutIsReducedToItsBaseName)
{
    // The server reads the path decoded.
    server.setReply("GET", QStringLiteral("/../../evil.pdf"), CannedReply { .body = PdfBody });
    server.setReply("GET", QStringLiteral("/named"),
        CannedReply {
            .body = PdfBody, .headers = { { "Content-Disposition", "attachment; filename=\"..%2F..%2Fevil.pdf\"" } } });
    for (const QString &path : { QStringLiteral("/..%2F..%2Fevil.pdf"), QStringLiteral("/named") }) {
        SCOPED_TRACE(path.toStdString());
        scene.fileDialogs.saveRequests.clear();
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
    const RefusedCase cases[] = {
        { "an html page", CannedReply { .contentType = "text/html", .body = "<p>" } },
        { "a 404 answer", CannedReply { .status = 404, .contentType = "application/pdf", .body = "missing" } },
        { "a 500 answer", CannedReply { .status = 500, .body = "broken" } },
        { "a dropped connection", CannedReply { .dropConnection = true } },
    };
    const QString paths[] = { QStringLiteral("/x/page.html"), QStringLiteral("/x/gone.pdf"),
        QStringLiteral("/x/broken.pdf"), QStringLiteral("/x/dropped.pdf") };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        server.setReply("GET", paths[i], cases[i].reply);
        download(server.url(paths[i]).toString());
        EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
    }
    EXPECT_TRUE(savedFiles().isEmpty());
}

struct DataCase {
    const char *address;
    const char *suffix; // empty: no dialog
    QByteArray body;
};

TEST_F(PageDownloads, DataAddressesAreSavedByTheirMediaType)
{
    const DataCase cases[] = {
        { "data:application/octet-stream;base64,AAEC", "xlsx", QByteArray("\x00\x01\x02", 3) },
        { "data:image/svg+xml;base64,PHN2Zy8+", "svg", "<svg/>" },
        { "data:text/plain,hello%20there", "txt", "hello there" },
        { "data:text/html,<p>x</p>", "", {} },
    };
    for (const auto &[address, suffix, body] : cases) {
        SCOPED_TRACE(address);
        scene.fileDialogs.saveRequests.clear();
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
    QFile secret(folder + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    for (const QString &address : { QUrl::fromLocalFile(secret.fileName()).toString(),
             QStringLiteral("ftp://127.0.0.1/a.pdf"), QStringLiteral("http:///a.pdf") }) {
        SCOPED_TRACE(address.toStdString());
        download(address);
        EXPECT_TRUE(scene.fileDialogs.saveRequests.isEmpty());
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral("only http, https and data")));
}

TEST_F(PageDownloads, ACancelledDialogWritesNothing)
{
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    scene.fileDialogs.saveAnswer.clear();
    download(server.url(QStringLiteral("/f/a.pdf")).toString());
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(PageDownloads, AFailedWriteIsLoggedAndShown)
{
    server.setReply("GET", QStringLiteral("/f/a.pdf"), CannedReply { .body = PdfBody });
    scene.fileDialogs.saveAnswer = folder + QStringLiteral("/missing-folder/a.pdf");
    download(server.url(QStringLiteral("/f/a.pdf")).toString());
    ASSERT_EQ(scene.fileDialogs.saveRequests.size(), 1);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Cannot save the file")));
    EXPECT_TRUE(scene.toast.window() && scene.toast.window()->isVisible());
    EXPECT_EQ(scene.toast.textBtn()->text(),
        NepLocalizedString::nepAppLocalizedString(QStringLiteral("文件保存失败"), scene.language, scene.tables));
}

} // namespace
