/*
 * Checks how DesktopWorkspace opens addresses and files and how it launches applications given as
 * a desktop entry id, an entry's path or a command line. Opening is observed through URL handlers
 * that record what they are given. Launching is observed through real processes that run touch, so
 * each test waits for a marker file to appear in a temporary folder of its own.
 */
#include "platform/linux/DesktopWorkspace.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace
{

// Stands in for the browser and the file manager.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// The launched program runs beside the test and may create its file after the launch call has
// returned, so the event loop runs until the file is there or the wait gives up.
bool appears(const QString &path)
{
    return testsupport::processEventsUntil([&] { return QFile::exists(path); });
}

TEST(DesktopWorkspace, OpensAddressesAndFilesThroughTheDesktopsHandlers)
{
    UrlRecorder recorder;
    // Qt calls the slot by its name, which is why the recorder needs Q_OBJECT and the moc include
    // at the end.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    platform::DesktopWorkspace workspace;
    EXPECT_TRUE(workspace.openURL(QUrl(QStringLiteral("https://example.com/a?b=c"))));
    EXPECT_TRUE(workspace.openFile(QStringLiteral("/tmp/a file.txt")));
    // The handlers apply to the whole process and point at a local object, so they have to go
    // before the recorder does.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(recorder.urls,
        (QList<QUrl> { QUrl(QStringLiteral("https://example.com/a?b=c")), QUrl::fromLocalFile("/tmp/a file.txt") }));
}

TEST(DesktopWorkspace, LaunchesDesktopEntriesByIdAndByPath)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("launched"));
    // An entry given by id alone is found in the "applications" folder below the user's data
    // location, so the first entry is written there.
    const QString applications
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    auto writeEntry = [&](const QString &path, const QString &marker) {
        // The file is closed when this local object goes, so the entry is complete on disk before
        // anything launches it.
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Marker\nExec=touch \"%1\"\n").arg(marker).toUtf8());
    };
    // Each entry touches a marker of its own, so one launch cannot pass for the other.
    writeEntry(applications + QStringLiteral("/com.pavex.DeskloomTestMarker.desktop"), folder + "/by-id");
    writeEntry(folder + QStringLiteral("/marker.desktop"), folder + "/by-path");

    platform::DesktopWorkspace workspace;
    QString error;
    EXPECT_TRUE(workspace.launchApplication(QStringLiteral("com.pavex.DeskloomTestMarker.desktop"), error))
        << qPrintable(error);
    EXPECT_TRUE(appears(folder + "/by-id"));
    EXPECT_TRUE(workspace.launchApplication(folder + QStringLiteral("/marker.desktop"), error)) << qPrintable(error);
    EXPECT_TRUE(appears(folder + "/by-path"));
}

TEST(DesktopWorkspace, LaunchesACommandWithItsArgumentsAndNoShell)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("commands"));
    platform::DesktopWorkspace workspace;
    QString error;
    // The quotes keep the blank inside one argument; split there, touch would create "with" and
    // "space" instead.
    EXPECT_TRUE(workspace.launchApplication(QStringLiteral("touch \"%1/with space\"").arg(folder), error));
    EXPECT_TRUE(appears(folder + "/with space"));

    // A shell would run two commands here; the words are arguments of one.
    EXPECT_TRUE(workspace.launchApplication(QStringLiteral("touch %1/a;touch %1/b").arg(folder), error));
    // Split at blanks, the line gives touch two arguments, "<folder>/a;touch" and "<folder>/b".
    // touch handles them in order, so once "b" exists the odd name is there too and needs no wait.
    // A plain "a" would mean that a shell had cut the line at the semicolon.
    EXPECT_TRUE(appears(folder + "/b"));
    EXPECT_TRUE(QFile::exists(folder + "/a;touch"));
    EXPECT_FALSE(QFile::exists(folder + "/a"));
}

TEST(DesktopWorkspace, SaysWhyALaunchFailed)
{
    platform::DesktopWorkspace workspace;
    // A program that does not exist, an entry id that nothing matches, and a text of blanks that
    // names nothing at all.
    for (const QString &application : { QStringLiteral("deskloom-no-such-program --flag"),
             QStringLiteral("com.pavex.NoSuchApplication.desktop"), QStringLiteral("  ") }) {
        SCOPED_TRACE(qPrintable(application));
        // Made anew in each round, so the reason from an earlier failure cannot satisfy the check.
        QString error;
        EXPECT_FALSE(workspace.launchApplication(application, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

#include "DesktopWorkspaceTest.moc"
