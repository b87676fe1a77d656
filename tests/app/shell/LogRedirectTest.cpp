/*
 * Checks how a launch makes its log file and sends its output there. Most tests call the
 * delegate's redirection step over the start-up fixture, whose fake stdio records redirections and
 * error lines, and cover a new file, a terminal, an existing file and a full disk. The last test
 * uses the real Linux redirection in a child process and reads the file afterwards.
 */
#include "base/util/AppLog.h"
#include "platform/linux/LinuxStdioRedirect.h"
#include "tests/app/shell/StartupFixture.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace
{

using LogRedirect = StartupFixture;

// A file that cannot be opened reads as empty, which matches none of the contents expected here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST_F(LogRedirect, CreatesThePrivateLogFileOfThisLaunchAndRedirectsIntoIt)
{
    delegate->redirectNSlogToDocumentFolder();

    const QString expected = documents + QStringLiteral("/Log/DESKLOOM-2024-03-05 09:07:41.log");
    EXPECT_EQ(session.logFilepath(), expected);
    EXPECT_EQ(readAll(expected), QByteArray("macOS 日志\n\n"));
    EXPECT_EQ(stdio().redirectedTo, QStringList { expected });
    // The file and its folder must give none of these rights: mode 0600 passes, while 0644 fails
    // on its two read bits.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(expected).permissions() & others);
    EXPECT_FALSE(QFileInfo(documents + QStringLiteral("/Log")).permissions() & others);
}

TEST_F(LogRedirect, TerminalKeepsItsOutputButTheFileIsStillMade)
{
    stdio().terminal = true;
    testsupport::StdoutCapture capture;
    delegate->redirectNSlogToDocumentFolder();

    EXPECT_TRUE(stdio().redirectedTo.isEmpty());
    EXPECT_TRUE(capture.text().contains(QStringLiteral("已经连接Xcode")));
    EXPECT_EQ(readAll(session.logFilepath()), QByteArray("macOS 日志\n\n"));
}

TEST_F(LogRedirect, AnExistingFileKeepsItsContentAndFailuresAreReportedOnTheOriginalError)
{
    // The name is fixed to the second, so a file already there stands for an earlier launch within
    // the same second.
    const QString path = documents + QStringLiteral("/Log/DESKLOOM-2024-03-05 09:07:41.log");
    QDir().mkpath(documents + QStringLiteral("/Log"));
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier\n");
    existing.close();
    // With the header left out for an existing file, the failed redirection is the only thing to
    // report, hence the single error line below.
    stdio().redirectSucceeds = false;

    delegate->redirectNSlogToDocumentFolder();

    EXPECT_EQ(readAll(path), QByteArray("earlier\n"));
    ASSERT_EQ(stdio().errorLines.size(), 1);
    EXPECT_TRUE(stdio().errorLines[0].contains(path));
    EXPECT_EQ(session.logFilepath(), path);
}

TEST_F(LogRedirect, AFullDiskThatTakesNoHeaderIsSaidOnTheOriginalError)
{
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    qputenv("DESKLOOM_DOCUMENTS_DIR", disk.path().toUtf8());
    // The folder is made while there is still room, so that the log file is the first thing to
    // fail.
    ASSERT_TRUE(QDir().mkdir(disk.path() + QStringLiteral("/Log")));
    disk.fill();

    delegate->redirectNSlogToDocumentFolder();

    const QString path = disk.path() + QStringLiteral("/Log/DESKLOOM-2024-03-05 09:07:41.log");
    EXPECT_EQ(stdio().errorLines,
        QStringList { QStringLiteral("Cannot create the log file %1: No space left on device").arg(path) });
    EXPECT_EQ(session.logFilepath(), path);
    EXPECT_EQ(stdio().redirectedTo, QStringList { path }) << "the output still goes there once there is room";
}

TEST(LinuxStdioRedirect, LinesReachTheFileEvenWhenTheProcessEndsAbruptly)
{
    const QString path = testsupport::makeTemporaryFolder(QStringLiteral("redirect")) + QStringLiteral("/out 日志.log");
    // The header is written beforehand to show that the redirection adds to the file and does not
    // empty it.
    QFile header(path);
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("macOS 日志\n\n");
    header.close();

    // The redirection happens in a child process, so the test's own output stays where it is.
    // _exit flushes no stdio buffers, so a line still waiting in one would be lost; code 3 tells a
    // failed redirection from lost lines.
    EXPECT_EXIT(
        {
            platform::LinuxStdioRedirect stdio;
            if (!stdio.redirectToFile(path))
                _exit(3);
            AppLog("after %s", "redirect");
            std::fputs("error line\n", stderr);
            std::fputs("plain line\n", stdout);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    const QString content = QString::fromUtf8(readAll(path));
    EXPECT_TRUE(content.startsWith(QStringLiteral("macOS 日志\n\n")));
    // AppLog puts a prefix of its own before the message, so the content is searched for pieces
    // and not compared as a whole.
    EXPECT_TRUE(content.contains(QStringLiteral("[第"))) << qPrintable(content);
    EXPECT_TRUE(content.contains(QStringLiteral("after redirect\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("error line\n")));
    EXPECT_TRUE(content.contains(QStringLiteral("plain line\n")));
}

} // namespace
