/*
 * Checks that locking the session asks the screen saver over D-Bus first and falls back to
 * loginctl when that fails. The fixture offers a screen saver object on a private connection and a
 * script that records its arguments, so the real session is never locked. A test builds the lock
 * from a connection and a program path, calls lock(), then lets the event loop run until a counter
 * or the recorded arguments show which way was taken.
 */
#include "platform/linux/SessionScreenLock.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusServer>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::processEventsFor;
using testsupport::processEventsUntil;

// The class info sets the interface name under which the slot is exported; without it Qt would
// derive one from the class name and calls to the screen saver interface would not match.
class ScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public Q_SLOTS:
    void Lock() { ++locks; }

public:
    int locks = 0;
};

// The session's screen saver on a private peer-to-peer connection, and a stand-in for
// loginctl that writes down its arguments.
class ScreenLocking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile script(loginctl);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // $0 is the script's own path, so the arguments land beside it in the file that
        // loginctlArguments() reads.
        script.write("#!/bin/sh\necho \"$@\" > \"$0.arguments\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Connection names are shared by the whole process, so the name is given up here for the next
    // test to connect afresh.
    void TearDown() override { QDBusConnection::disconnectFromPeer(QStringLiteral("screen-lock-test")); }

    // The bus as the screen lock sees it; the screen saver answers on it when offered.
    QDBusConnection connectToScreenSaver(bool offerScreenSaver)
    {
        // The handler must be connected before the client connects, and the signal arrives through
        // the event loop. The server's side is kept so that the screen saver can be registered on
        // it.
        QObject::connect(&server, &QDBusServer::newConnection, &server,
            [this](const QDBusConnection &connection) { serverSide.emplace(connection); });
        QDBusConnection client = QDBusConnection::connectToPeer(server.address(), QStringLiteral("screen-lock-test"));
        EXPECT_TRUE(processEventsUntil([this] { return serverSide.has_value(); }));
        if (serverSide && offerScreenSaver)
            serverSide->registerObject(
                QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver, QDBusConnection::ExportAllSlots);
        return client;
    }

    QString loginctlArguments() const
    {
        QFile file(loginctl + QStringLiteral(".arguments"));
        // A missing file and one still empty both read as an empty string, so a test can wait for
        // text while the script is starting.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("screen-lock"));
    const QString loginctl = folder + QStringLiteral("/loginctl");
    // The server puts its socket in the temporary folder, so folder has to be declared before it.
    QDBusServer server { QStringLiteral("unix:tmpdir=") + folder };
    std::optional<QDBusConnection> serverSide;
    ScreenSaver screenSaver;
};

TEST_F(ScreenLocking, TheScreenSaverLocksTheSession)
{
    platform::SessionScreenLock lock(connectToScreenSaver(true), loginctl);

    lock.lock();

    EXPECT_TRUE(processEventsUntil([this] { return screenSaver.locks == 1; }));
    // The absence of a second request cannot be waited for, so a wrongly started script gets 200
    // ms to leave its arguments.
    processEventsFor(200);
    EXPECT_EQ(loginctlArguments(), QString()) << "logind is not asked as well";
}

TEST_F(ScreenLocking, WithoutAScreenSaverLogindLocksTheSession)
{
    // The connection works here but no object is registered on it, so the call is answered with an
    // error. The next test covers the other failure, a bus that is not connected at all.
    platform::SessionScreenLock lock(connectToScreenSaver(false), loginctl);
    testsupport::StdoutCapture log;

    lock.lock();

    EXPECT_TRUE(processEventsUntil([this] { return !loginctlArguments().isEmpty(); }));
    EXPECT_EQ(loginctlArguments(), QStringLiteral("lock-session"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("The screen saver did not lock the session")));
}

TEST_F(ScreenLocking, WithoutASessionBusLogindLocksTheSession)
{
    platform::SessionScreenLock lock(QDBusConnection(QStringLiteral("no-such-bus")), loginctl);

    lock.lock();

    EXPECT_TRUE(processEventsUntil([this] { return loginctlArguments() == QStringLiteral("lock-session"); }));
}

TEST_F(ScreenLocking, AMissingLoginctlIsLogged)
{
    platform::SessionScreenLock lock(QDBusConnection(QStringLiteral("no-such-bus")), folder + QStringLiteral("/none"));
    testsupport::StdoutCapture log;

    lock.lock();

    // The log is read without running the event loop, so the failure to start has to be reported
    // before lock() returns.
    EXPECT_TRUE(log.text().contains(QStringLiteral("Cannot lock the session: %1/none did not start").arg(folder)));
}

} // namespace

#include "SessionScreenLockTest.moc"
