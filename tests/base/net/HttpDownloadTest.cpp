/*
 * Exercises file downloads over HTTPS: first the choice of a file name from a Content-Disposition
 * header and a URL, then whole downloads from a local server into a temporary folder. The fixture
 * lowers the size and time limits so that both can be reached quickly, and its download() helper
 * turns the two callbacks into one outcome by running the event loop. Tests set the server's reply
 * first, then download, then compare the outcome and the folder's exact listing. An earlier file
 * must survive a failure whole and be replaced on success.
 */
#include "base/net/DownloadFileName.h"
#include "base/net/HttpClient.h"
#include "base/storage/ServiceSettings.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/QtMessageRecorder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

TEST(DownloadFileName, TakesTheSuggestedNameReducedToASafeBaseName)
{
    const QUrl url(QStringLiteral("https://files.example/packages/from-url.zip?token=1"));
    // Directory parts are dropped for both slash and backslash, so ..\..\x.zip gives x.zip. What
    // leaves no usable name falls back to the URL: "..", a trailing slash, a control character or
    // no filename at all. The fallback takes the last path segment without the query, hence
    // from-url.zip and not from-url.zip?token=1. Where both forms are given, filename* wins over
    // filename.
    const std::vector<std::pair<QByteArray, QString>> cases {
        { "attachment; filename=\"images.zip\"", "images.zip" },
        { "attachment; filename=images.zip", "images.zip" },
        { "attachment; filename=\"a;b \\\"c\\\".zip\"", "a;b \"c\".zip" },
        { "attachment; filename=\"plain.zip\"; filename*=UTF-8''%E5%9B%BE%E7%89%87.zip", "图片.zip" },
        { "attachment; filename=\"../../etc/x.zip\"", "x.zip" },
        { "attachment; filename=\"..\\\\..\\\\x.zip\"", "x.zip" },
        { "attachment; filename=\"/tmp/abs.zip\"", "abs.zip" },
        { "attachment; filename=\"..\"", "from-url.zip" },
        { "attachment; filename=\"images/\"", "from-url.zip" },
        { "attachment; filename=\"bad\x01name.zip\"", "from-url.zip" },
        { "attachment", "from-url.zip" },
        { "", "from-url.zip" },
    };
    for (const auto &[header, expected] : cases) {
        SCOPED_TRACE(header.toStdString());
        EXPECT_EQ(DownloadFileName::choose(header, url), expected);
    }
    // With no header and a URL path that ends in a slash or in "..", no name is left. The empty
    // result is what a caller has to check before it builds a path.
    EXPECT_EQ(DownloadFileName::choose({}, QUrl(QStringLiteral("https://files.example/"))), QString());
    EXPECT_EQ(DownloadFileName::choose({}, QUrl(QStringLiteral("https://files.example/a/.."))), QString());
}

// Exactly one of path and error is expected to be set. The count covers both callbacks, so a
// success followed by a failure would show as 2.
struct DownloadOutcome {
    std::optional<QString> path;
    std::optional<HttpError> error;
    int calls = 0;
};

// A local HTTPS file host and an empty folder to save into.
class HttpDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The client below is given the shared settings, so these values have to be in place
        // before download() runs. The cap of 100000 bytes lets the 90000-byte body through and
        // stops one of 100001.
        settings.emplace(QMap<QString, QString> {
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
            { "http/maxDownloadBytes", "100000" },
            { "http/downloadTimeoutMs", "1500" },
        });
        folder = testsupport::makeTemporaryFolder(QStringLiteral("downloads"));
    }

    DownloadOutcome download(const QUrl &url)
    {
        DownloadOutcome outcome;
        // The client is a temporary that is gone at the end of this statement, before a callback
        // has run. A download must therefore finish without its client object.
        HttpClient(HttpClient::Configuration {}, ServiceSettings::shared())
            .download(
                url, folder,
                [&](const QString &path) {
                    outcome.path = path;
                    ++outcome.calls;
                },
                [&](const HttpError &error) {
                    outcome.error = error;
                    ++outcome.calls;
                });
        // Callbacks must come from the event loop and not from inside download(), so that a caller
        // can finish its own setup first.
        EXPECT_EQ(outcome.calls, 0);
        // Ten seconds is well above the 1500 ms download limit, so a timeout case ends through its
        // error callback and not through this wait.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return outcome.calls > 0; }, 10000));
        // Keeps the loop running a little longer so that a second callback, if there were one,
        // would be counted.
        testsupport::processEventsFor(50);
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    QStringList files() const
    {
        // Hidden entries are listed too, because a temporary file whose name starts with a dot
        // would otherwise go unnoticed.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    QString folder;
};

TEST_F(HttpDownloadTest, SavesTheBodyUnderTheSuggestedNameAndReplacesAnEarlierFile)
{
    QFile earlier(folder + QStringLiteral("/images.zip"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const QByteArray body(90000, 'p');
    server.setReply("GET", "/p",
        { .contentType = "application/zip",
            .body = body,
            .headers = { { "Content-Disposition", "attachment; filename=\"../images.zip\"" } } });

    const DownloadOutcome outcome = download(server.httpsUrl(QStringLiteral("/p")));

    // The error is read only when the assertion fails, as the streamed text is not evaluated
    // otherwise.
    ASSERT_TRUE(outcome.path) << qPrintable(outcome.error->description);
    EXPECT_EQ(*outcome.path, folder + QStringLiteral("/images.zip"));
    QFile saved(*outcome.path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    // The full listing shows two things at once: the old file was replaced rather than kept under
    // another name, and no temporary file stayed beside it.
    EXPECT_EQ(files(), QStringList({ "images.zip" }));
    EXPECT_TRUE(server.requests().back().encrypted);
}

TEST_F(HttpDownloadTest, AFailedDownloadLeavesNoFileAndTheEarlierOneWhole)
{
    QFile earlier(folder + QStringLiteral("/package.zip"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    struct Case {
        const char *name;
        CannedReply reply;
        HttpError::Kind kind;
    };
    // The first two cases differ in when the excess is known: from the announced length, with a
    // one-byte body, or from the bytes received. In the timeout case one-byte chunks 100 ms apart
    // add up to some 15 bytes in 1500 ms, far below the cap, so time must end it.
    const std::vector<Case> cases {
        { "announced larger than the cap", { .body = "x", .announcedLength = 100001 }, HttpError::Kind::TooLarge },
        { "a body larger than the cap", { .body = QByteArray(100001, 'x') }, HttpError::Kind::TooLarge },
        { "an endless body", { .body = QByteArray(65536, 'x'), .endless = true }, HttpError::Kind::TooLarge },
        { "a body that never ends in time", { .body = "x", .endless = true, .chunkIntervalMs = 100 },
            HttpError::Kind::TimedOut },
        { "not found", { .status = 404, .contentType = "text/plain", .body = "missing" }, HttpError::Kind::Status },
        { "the connection drops", { .dropConnection = true }, HttpError::Kind::Transport },
    };
    // Qt logs this warning when a network reply reports an error twice. Recording starts before
    // the loop so that it covers each case.
    testsupport::QtMessageRecorder qt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/package.zip", c.reply);
        const DownloadOutcome outcome = download(server.httpsUrl(QStringLiteral("/package.zip")));
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, c.kind) << qPrintable(outcome.error->description);
        EXPECT_EQ(files(), QStringList({ "package.zip" })) << "no partial or temporary file";
        // Opening by name again reads what is on disk now. The close below is needed because the
        // same QFile is opened again in the next round.
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "earlier");
        earlier.close();
    }
    EXPECT_EQ(qt.containing(QStringLiteral("must only be called once")), QStringList()) << "a reply fails once";
}

TEST_F(HttpDownloadTest, AFullDiskFailsTheDownloadAndKeepsTheEarlierFile)
{
    // Declared before the QFile, so the file, still open at the end of the test, is closed before
    // the disk object is destroyed.
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    // Both download() and files() use this member, so the change moves the whole test onto the
    // small disk.
    folder = disk.path();
    QFile earlier(folder + QStringLiteral("/package.zip"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // The disk is filled only after the earlier file is written, since that write needs space as
    // well.
    disk.fill();
    server.setReply("GET", "/package.zip", { .body = "a small package" });

    const DownloadOutcome outcome = download(server.httpsUrl(QStringLiteral("/package.zip")));

    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpError::Kind::FileWrite);
    EXPECT_EQ(outcome.error->description, QStringLiteral("No space left on device"));
    EXPECT_EQ(files(), QStringList({ "package.zip" })) << "no temporary file";
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(HttpDownloadTest, RefusesAnythingButHttpsAndANamelessFile)
{
    // Both paths have a good reply, so a refusal cannot be mistaken for a missing page.
    server.setReply("GET", "/package.zip", { .body = "zip" });
    server.setReply("GET", "/", { .body = "zip" });

    DownloadOutcome plain = download(server.url(QStringLiteral("/package.zip")));
    ASSERT_TRUE(plain.error);
    EXPECT_EQ(plain.error->kind, HttpError::Kind::Refused);
    // Checked before the second download, which makes no claim about whether the server is
    // contacted.
    EXPECT_TRUE(server.requests().empty()) << "nothing is asked over plain HTTP";

    DownloadOutcome nameless = download(server.httpsUrl(QStringLiteral("/")));
    ASSERT_TRUE(nameless.error);
    EXPECT_EQ(nameless.error->kind, HttpError::Kind::Refused);
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
