/*
 * Runs the built application as a separate process and judges it from outside: by its log, its
 * stored defaults, its exit status and its windows on the X server. ApplicationProcess prepares a
 * private root folder and an environment that points there, and can start several copies with the
 * same one, which is how a second launch meets the first. The tests poll, because nothing in the
 * other process can signal them. Service hosts lead to a closed port, so startup has to cope with
 * failing requests.
 */
#include "platform/CurrentUser.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The condition is tested before the deadline, so it runs at least once and a success during the
// last sleep still counts. The sleep runs no event loop: a condition that depends on a QProcess
// must let it process its own news.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// A missing or unreadable file reads as empty text, so a poll can begin before the application has
// created its log.
QString readFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The real application in its own folders, with every service host on a closed port.
class ApplicationProcess
{
public:
    explicit ApplicationProcess(const QString &root)
        : m_root(root)
    {
        // One address fills the six places: a single arg() replaces each %1 in the text.
        const QString closedHost = QStringLiteral("127.0.0.1:%1").arg(testsupport::HttpTestServer::closedPort());
        QFile settings(root + QStringLiteral("/settings.ini"));
        settings.open(QIODevice::WriteOnly);
        settings.write(
            QStringLiteral("[api]\nhosts=%1,%1,%1\ndevelopmentHost=%1\nfeedbackHost=%1\n[ocr]\nbase=https://%1\n")
                .arg(closedHost)
                .toUtf8());
        settings.close();

        m_environment = QProcessEnvironment::systemEnvironment();
        // An inherited value would lead the application to other resources than those it finds by
        // itself.
        m_environment.remove(QStringLiteral("DESKLOOM_RESOURCES_DIR"));
        for (const char *folder : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
            // XDG_CONFIG_HOME, for example, becomes the folder xdg_config_home under the root.
            const QString path = root + QLatin1Char('/') + QString::fromLatin1(folder).toLower();
            QDir().mkpath(path);
            // The runtime folder must be accessible to its owner alone, as the XDG rules demand;
            // the other three get the same rights.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            m_environment.insert(QString::fromLatin1(folder), path);
        }
        m_environment.insert(QStringLiteral("DESKLOOM_DOCUMENTS_DIR"), root + QStringLiteral("/documents"));
        m_environment.insert(QStringLiteral("DESKLOOM_CONFIG_DIR"), root + QStringLiteral("/deskloom-config"));
        m_environment.insert(QStringLiteral("DESKLOOM_SETTINGS"), root + QStringLiteral("/settings.ini"));
        // Windows are looked up on the X server, so an inherited choice of another platform would
        // make them impossible to find.
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The main window's pages start the web engine: Chromium refuses its sandbox as root
        // (CI), and Xvfb has no GPU.
        m_environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    }

    void start(QProcess &process) const
    {
        process.setProcessEnvironment(m_environment);
        process.setProgram(QStringLiteral(DESKLOOM_BINARY));
        process.start();
    }

    QString logFile() const
    {
        const QStringList logs = QDir(m_root + QStringLiteral("/documents/Log"))
                                     .entryList({ QStringLiteral("DESKLOOM-*.log") }, QDir::Files);
        // Gives a path if there is exactly one log. None yet, or more than one, yields an empty
        // string, so a second launch that wrote its own log would make the later checks fail.
        return logs.size() == 1 ? m_root + QStringLiteral("/documents/Log/") + logs[0] : QString();
    }

    QString defaultsFile() const { return m_root + QStringLiteral("/deskloom-config/UserDefaults.json"); }

    // Changes count for processes started afterwards, since start() hands over a copy.
    QProcessEnvironment &environment() { return m_environment; }

private:
    QString m_root;
    QProcessEnvironment m_environment;
};

TEST(StartupEndToEnd, StartsLogsShowsItsWindowAndASecondLaunchBringsItBack)
{
    testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen()) << "needs the X server that scripts/test.sh starts";
    const ApplicationProcess application(testsupport::makeTemporaryFolder(QStringLiteral("e2e")));

    // If an ASSERT returns early, the QProcess destructor kills the child, so no copy outlives the
    // test.
    QProcess first;
    application.start(first);
    ASSERT_TRUE(first.waitForStarted());

    // The language list is requested from the closed port, and the logged failure shows that
    // startup has got this far.
    ASSERT_TRUE(waitUntil(
        [&] { return readFile(application.logFile()).contains(QStringLiteral("请求app UI 语言列表失败")); }, 30000))
        << qPrintable(readFile(application.logFile()));
    EXPECT_TRUE(readFile(application.logFile()).startsWith(QStringLiteral("macOS 日志\n\n")));
    EXPECT_TRUE(readFile(application.defaultsFile()).contains(QStringLiteral("kStoredVersionKey")));
    // Hidden and system entries are counted too: the number in the log is that of the folder's
    // entries, whatever their type. A wrong path would give 0, which the next check rules out.
    const qsizetype shippedEntries
        = QDir(QStringLiteral(DESKLOOM_TEST_RESOURCE_DIR "/DeviceConfigs"))
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
              .size();
    EXPECT_GT(shippedEntries, 12);
    EXPECT_TRUE(readFile(application.logFile())
                    .contains(QRegularExpression(
                        QStringLiteral("读取 %1 个 JSON 文件，总耗时: \\d+\\.\\d\\d 秒\n").arg(shippedEntries))));

    const QString title = QStringLiteral("Morva AI");
    std::optional<testsupport::X11Windows::Window> window;
    // The window found is kept by the assignment inside the condition, for the size check and the
    // close request.
    ASSERT_TRUE(waitUntil([&] { return (window = x11.findShown(first.processId(), title)).has_value(); }, 10000));
    const QSize screen = x11.screenSize();
    // On a screen of 1280 by 1024 this gives 1024 by 717, as 716.8 is rounded.
    EXPECT_EQ(window->size, QSize(qRound(screen.width() * 0.8), qRound(screen.height() * 0.7)));

    x11.requestClose(window->id);
    ASSERT_TRUE(waitUntil([&] { return !x11.findShown(first.processId(), title); }, 10000));
    EXPECT_EQ(first.state(), QProcess::Running) << "closing the main window does not quit";

    QProcess second;
    application.start(second);
    // The second copy must end by itself, with status 0, and leave the first to show the window
    // again.
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(waitUntil([&] { return x11.findShown(first.processId(), title).has_value(); }, 10000));
    EXPECT_TRUE(readFile(application.logFile()).contains(QStringLiteral("opened again")));

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
}

TEST(StartupEndToEnd, OfTwoLaunchesAtOnceOneRunsAndTheOtherAsksItToShowItsWindow)
{
    testsupport::X11Windows x11;
    ASSERT_TRUE(x11.isOpen()) << "needs the X server that scripts/test.sh starts";
    const ApplicationProcess application(testsupport::makeTemporaryFolder(QStringLiteral("e2e")));

    QProcess launches[2];
    // Both are started before either is waited for, so that their startups overlap.
    for (QProcess &launch : launches)
        application.start(launch);
    for (QProcess &launch : launches)
        ASSERT_TRUE(launch.waitForStarted());

    QProcess *ended = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QProcess &launch : launches) {
                // waitForFinished() lets the QProcess notice that its child has ended, which
                // state() alone would not show without an event loop. It returns false for a
                // process already known to have ended, hence the check of state() first.
                if (launch.state() == QProcess::NotRunning || launch.waitForFinished(50))
                    ended = &launch;
            }
            return ended != nullptr;
        },
        30000))
        << "both copies keep running";
    // The roles are known only now, because either copy may win.
    QProcess &running = ended == &launches[0] ? launches[1] : launches[0];
    EXPECT_EQ(ended->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended->exitCode(), 0);

    EXPECT_TRUE(
        waitUntil([&] { return readFile(application.logFile()).contains(QStringLiteral("opened again")); }, 30000))
        << qPrintable(readFile(application.logFile()));
    EXPECT_TRUE(
        waitUntil([&] { return x11.findShown(running.processId(), QStringLiteral("Morva AI")).has_value(); }, 10000));
    EXPECT_FALSE(running.waitForFinished(500)) << "the copy that runs goes on";

    running.terminate();
    ASSERT_TRUE(running.waitForFinished(10000));
}

TEST(StartupEndToEnd, StartedByRootWithTheWebEngineSandboxOnItSaysWhyAndEndsWithStatusOne)
{
    if (!platform::runsAsRoot())
        GTEST_SKIP() << "the web engine refuses its sandbox to root only";
    ApplicationProcess application(testsupport::makeTemporaryFolder(QStringLiteral("e2e")));
    // Undoes the setting the constructor made, so the sandbox stays on and root is refused.
    application.environment().remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    // It ends before any window: no X server needed.
    application.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    application.start(process);
    ASSERT_TRUE(process.waitForFinished(30000));

    // A normal exit with status 1 is a deliberate end; a crash would show as CrashExit. The reason
    // has to reach both standard error and the log, and standard error must also name the setting
    // that helps.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString why = QStringLiteral("The web engine cannot run as root with its sandbox on");
    const QString standardError = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(standardError.contains(why)) << qPrintable(standardError);
    EXPECT_TRUE(standardError.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"))) << qPrintable(standardError);
    const QString log = readFile(application.logFile());
    EXPECT_TRUE(log.contains(why)) << qPrintable(log);
}

} // namespace
