/*
 * Crashes child processes on purpose and lets the parent examine what JxCrash left behind. Each
 * child enters a folder it shares with the parent, usually registers the handler, and then raises
 * a signal or lets an exception escape. Once the child is dead, the parent checks how it ended and
 * reads the report from the "Crash" folder. The folder's path travels in an environment variable,
 * which therefore has to be set before the child starts.
 */
#include "platform/linux/crash/JxCrash.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The death tests' children run the test again from the start: they find the parent's
// folder through this variable.
constexpr const char *FolderVariable = "DESKLOOM_CRASH_TEST_FOLDER";

// The constructor runs in both processes. The parent finds the variable empty, makes the folder
// and owns the variable; the child finds it set and takes the same folder over.
class CrashCapture : public ::testing::Test
{
protected:
    CrashCapture()
    {
        // In this style GoogleTest starts the test binary afresh for the child instead of only
        // forking, so no member value of the parent's fixture reaches it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_folder = qEnvironmentVariable(FolderVariable);
        if (m_folder.isEmpty()) {
            m_folder = testsupport::makeTemporaryFolder(QStringLiteral("crash"));
            qputenv(FolderVariable, QFile::encodeName(m_folder));
            m_ownsFolder = true;
        }
    }

    ~CrashCapture() override
    {
        // A variable left set would make the next test reuse this folder and count the reports
        // already in it.
        if (m_ownsFolder)
            qunsetenv(FolderVariable);
    }

    // In the child: the relative folder "Crash" lands in the test's folder.
    void enterFolder() const { QDir::setCurrent(m_folder); }

    // A missing folder gives an empty list too, so a test that needs the folder itself to be
    // absent has to ask for that separately.
    QStringList reports() const { return QDir(m_folder + QStringLiteral("/Crash")).entryList(QDir::Files); }

    QString reportText(const QString &name) const
    {
        QFile file(m_folder + QStringLiteral("/Crash/") + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The one report, named "<name> <local time>.log" with a time of this test.
    QString onlyReport(const QString &name) const
    {
        const QStringList names = reports();
        EXPECT_EQ(names.size(), 1) << names.join(QLatin1Char('|')).toStdString();
        // A failed EXPECT does not stop the function, and first() must not be called on an empty
        // list.
        if (names.size() != 1)
            return {};
        // The name is escaped because the parentheses in "Crash(Signal)" would otherwise form a
        // group and match "CrashSignal" instead.
        const QRegularExpression form(QStringLiteral("^%1 (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\\.log$")
                                          .arg(QRegularExpression::escape(name)));
        const QRegularExpressionMatch match = form.match(names.first());
        EXPECT_TRUE(match.hasMatch()) << names.first().toStdString();
        const QDateTime written = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_LE(qAbs(written.secsTo(QDateTime::currentDateTime())), 60) << names.first().toStdString();
        return reportText(names.first());
    }

    QString m_folder;
    bool m_ownsFolder = false;
};

struct SignalCase {
    int number;
    const char *name;
};

// GoogleTest finds this by argument-dependent lookup and shows the signal's name in its messages
// instead of the bytes of the struct.
void PrintTo(const SignalCase &c, std::ostream *out)
{
    *out << c.name;
}

class CrashCaptureSignal : public CrashCapture, public ::testing::WithParamInterface<SignalCase>
{
};

// By name: the numbers differ between systems (SIGBUS is 7 here, 10 elsewhere).
INSTANTIATE_TEST_SUITE_P(CrashCapture, CrashCaptureSignal,
    ::testing::Values(SignalCase { SIGSEGV, "SIGSEGV" }, SignalCase { SIGBUS, "SIGBUS" },
        SignalCase { SIGSYS, "SIGSYS" }, SignalCase { SIGABRT, "SIGABRT" }, SignalCase { SIGFPE, "SIGFPE" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(CrashCaptureSignal, ASignalEndsByKillWithItsReport)
{
    // The child has to die of SIGKILL and not of the signal it raised, which shows that the
    // handler ran through to its own ending.
    EXPECT_EXIT(
        {
            enterFolder();
            JxCrash::registerHandler();
            std::raise(GetParam().number);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    const QString report = onlyReport(QStringLiteral("Crash(Signal)"));
    EXPECT_TRUE(report.startsWith(
        QStringLiteral("Signal Exception:\nSignal %1 was raised.\nCall Stack:\n").arg(QLatin1String(GetParam().name))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nthreadInfo:\nthread "))) << report.toStdString();
}

void markPreviousHandler(int)
{
    // The path is relative, so the file lands in the folder the child entered. Only open and close
    // are called, as both are allowed inside a signal handler.
    const int fd = open("previous-handler-ran", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    close(fd);
}

TEST_F(CrashCapture, ASignalGoesOnToTheHandlerInstalledBefore)
{
    // The other handler has to be in place before registerHandler, or there would be nothing to
    // pass the signal on to. It returns normally, and the child must still end by SIGKILL.
    EXPECT_EXIT(
        {
            enterFolder();
            std::signal(SIGSEGV, markPreviousHandler);
            JxCrash::registerHandler();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/previous-handler-ran")));
    EXPECT_TRUE(onlyReport(QStringLiteral("Crash(Signal)")).contains(QStringLiteral("Signal SIGSEGV was raised.")));
}

TEST_F(CrashCapture, AnIgnoredSigpipeStaysIgnored)
{
    // The exit code 0 is reached only if raise returns, so a handler that had replaced SIG_IGN and
    // ended the process would fail here.
    EXPECT_EXIT(
        {
            enterFolder();
            std::signal(SIGPIPE, SIG_IGN);
            JxCrash::registerHandler();
            std::raise(SIGPIPE);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    EXPECT_TRUE(reports().isEmpty());
}

// The runtime's own terminate handler aborts: chained, it would add a signal report and
// never reach the kill.
TEST_F(CrashCapture, AnUncaughtExceptionEndsByKillWithItsOnlyReport)
{
    // Thrown on a thread of its own, the exception has nothing above it to catch it and
    // std::terminate runs. On the test's own thread GoogleTest would catch it first.
    EXPECT_EXIT(
        {
            enterFolder();
            JxCrash::registerHandler();
            std::thread([] { throw std::runtime_error("R"); }).join();
        },
        ::testing::KilledBySignal(SIGKILL), "");

    const QString report = onlyReport(QStringLiteral("Crash(Uncaught)"));
    EXPECT_TRUE(report.startsWith(QStringLiteral(
        "========uncaughtException异常错误报告========\nname:std::runtime_error\nreason:\nR\ncallStackSymbols:\n")))
        << report.toStdString();
}

TEST_F(CrashCapture, UnregisteredACrashLeavesNoFile)
{
    // The counterpart of the tests above: without registerHandler the same crashes end by their
    // own signals, SIGSEGV and the SIGABRT of the default terminate handler.
    EXPECT_EXIT(
        {
            enterFolder();
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
            enterFolder();
            std::thread([] { throw std::runtime_error("R"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");

    EXPECT_FALSE(QDir(m_folder + QStringLiteral("/Crash")).exists());
}

} // namespace
