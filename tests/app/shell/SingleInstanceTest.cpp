/*
 * Checks how competing launches settle which one runs, with several SingleInstance objects in one
 * process playing the separate launches. A launch is decided by a lock and by a local socket, and
 * the tests take these apart: a lock whose socket is gone, a socket without a lock, a leftover
 * file with neither. Requests to show the window reach the running copy through the event loop, so
 * the tests pump events before they count them. The last tests cover who owns the socket and its
 * folder, how open that folder is, and where it lies.
 */
#include "app/shell/SingleInstance.h"
#include "base/storage/AppPaths.h"
#include "platform/CurrentUser.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace
{

using Outcome = SingleInstance::Outcome;

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Together with OwnerOnly this makes up the mask for comparing folder permissions, and on its own
// it stands for the access a private folder must not grant.
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A socket name in a fresh private folder.
QString socketInPrivateFolder()
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("instance"));
    // The mode is set explicitly so that the test doesn't depend on the process's umask or on how
    // the helper creates the folder.
    QFile::setPermissions(folder, OwnerOnly);
    return folder + QStringLiteral("/deskloom-test.sock");
}

// The running copy of a test: counts the requests to show itself.
struct RunningCopy {
    explicit RunningCopy(const QString &name)
        : instance(name, platform::currentUserId())
    {
        // The lambda holds this object's address, so a RunningCopy has to stay where it was built.
        QObject::connect(&instance, &SingleInstance::showRequested, [this] { ++requests; });
    }
    // Waits for at least count requests, then demands exactly count, so a launch that asks twice
    // fails as well as one that never asks. The counter is never reset: count is the total since
    // construction, 1 after the first launch and 2 after the second.
    bool receives(int count) const
    {
        return testsupport::processEventsUntil([&] { return requests >= count; }, 3000) && requests == count;
    }
    SingleInstance instance;
    int requests = 0;
};

TEST(SingleInstance, ExactlyOneLaunchRunsAndLaterOnesAskItToShow)
{
    const QString name = SingleInstance::serverNameForConfigFolder(QStringLiteral("/tmp/a"), platform::currentUserId());
    // Copies with different configuration folders get different names and so don't stand in each
    // other's way.
    EXPECT_NE(name, SingleInstance::serverNameForConfigFolder(QStringLiteral("/tmp/b"), platform::currentUserId()));

    RunningCopy first(name);
    ASSERT_EQ(first.instance.start(0ms), Outcome::Running);
    for (int launch = 1; launch <= 2; ++launch) {
        // Each later launch is destroyed at the end of its round. The second round therefore also
        // shows that the end of the first one did not take the running copy's socket with it.
        SingleInstance later(name, platform::currentUserId());
        EXPECT_EQ(later.start(0ms), Outcome::ShownRunningCopy) << launch;
        EXPECT_TRUE(first.receives(launch)) << "the running copy keeps its socket, launch " << launch;
    }
}

TEST(SingleInstance, ALaunchNeverRunsBesideTheLockHolderEvenWhenItDoesNotAnswer)
{
    const QString name = socketInPrivateFolder();
    RunningCopy first(name);
    ASSERT_EQ(first.instance.start(0ms), Outcome::Running);
    // As while the holder has taken the lock but does not listen yet.
    QLocalServer::removeServer(name);

    // The first copy still holds the lock but can no longer be reached by name. The launch gets
    // 300 ms to find an answer and must then give up with its own outcome, neither running nor
    // claiming that a window was shown.
    SingleInstance later(name, platform::currentUserId());
    EXPECT_EQ(later.start(300ms), Outcome::RunningCopySilent);
    EXPECT_FALSE(QFileInfo::exists(name)) << "the later launch does not listen";
}

TEST(SingleInstance, ASocketIsReplacedOnlyWhenNothingAnswersOnIt)
{
    {
        const QString name = socketInPrivateFolder();
        // An ordinary file is enough to occupy the path: nobody can answer on it and no lock goes
        // with it, so the new copy may replace it and run.
        QFile leftover(name);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)) << "as left by a copy that was killed";
        leftover.close();
        RunningCopy restarted(name);
        EXPECT_EQ(restarted.instance.start(0ms), Outcome::Running);
        // A second launch proves that the restarted copy really listens at the path. This
        // temporary is gone by the end of the statement, so the request has to arrive although its
        // sender no longer exists.
        EXPECT_EQ(SingleInstance(name, platform::currentUserId()).start(0ms), Outcome::ShownRunningCopy);
        EXPECT_TRUE(restarted.receives(1));
    }
    {
        const QString name = socketInPrivateFolder();
        // The reverse of the leftover file: the lock is free, yet something answers. Taking the
        // lock alone must not lead to replacing the socket.
        QLocalServer unlocked;
        ASSERT_TRUE(unlocked.listen(name)) << "a running copy that holds no lock";
        EXPECT_EQ(SingleInstance(name, platform::currentUserId()).start(0ms), Outcome::ShownRunningCopy);
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return unlocked.hasPendingConnections(); }));
        EXPECT_TRUE(QFileInfo::exists(name));
    }
}

TEST(SingleInstance, AnotherUsersSocketIsNeitherAskedNorRemoved)
{
    if (platform::currentUserId() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString name = socketInPrivateFolder();
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(name));
    // Only the file's owner changes; the server in this process goes on listening, so the launch
    // is turned away by ownership and not by a dead socket.
    ASSERT_EQ(QProcess::execute(QStringLiteral("chown"), { QStringLiteral("65534"), name }), 0);

    EXPECT_EQ(SingleInstance(name, platform::currentUserId()).start(0ms), Outcome::Running);
    QByteArray received;
    // The bytes are what counts, not the connections: each pending connection gets up to 100 ms to
    // deliver something, and the total must stay empty.
    while (QLocalSocket *connection = foreign.nextPendingConnection()) {
        connection->waitForReadyRead(100);
        received += connection->readAll();
    }
    EXPECT_EQ(received, QByteArray()) << "no request went to it";
    EXPECT_EQ(QFileInfo(name).ownerId(), 65534u) << "its socket stays";
}

TEST(SingleInstance, TheSocketFolderIsMadePrivateOrRefused)
{
    const uint me = platform::currentUserId();
    struct Case {
        const char *name;
        std::function<void(const QString &folder)> prepare;
        // The user id handed to SingleInstance, which need not be the one the test runs under.
        uint user;
        Outcome outcome;
    };
    // The third case needs no root: the folder belongs to the current user, but the instance is
    // told to expect the next user id, so the folder looks like somebody else's. A folder of one's
    // own that is missing or too open is put right, while a foreign or linked one ends in
    // Unguarded.
    const Case cases[] = {
        { "missing", [](const QString &folder) { QDir(folder).removeRecursively(); }, me, Outcome::Running },
        { "open to others", [](const QString &folder) { QFile::setPermissions(folder, OwnerOnly | Others); }, me,
            Outcome::Running },
        { "another user's", [](const QString &) {}, me + 1, Outcome::Unguarded },
        { "a link to a private folder",
            [](const QString &folder) {
                // The target is private in itself, so the refusal can only come from the link.
                const QString target = testsupport::makeTemporaryFolder(QStringLiteral("target"));
                QFile::setPermissions(target, OwnerOnly);
                QDir(folder).removeRecursively();
                QFile::link(target, folder);
            },
            me, Outcome::Unguarded },
    };
    for (const Case &testCase : cases) {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("runtime"));
        testCase.prepare(folder);
        const QString name = folder + QStringLiteral("/deskloom-test.sock");
        SingleInstance instance(name, testCase.user);
        EXPECT_EQ(instance.start(0ms), testCase.outcome) << testCase.name;
        if (testCase.outcome == Outcome::Running) {
            EXPECT_TRUE(QFileInfo(folder).isDir()) << testCase.name;
            // Qt also reports the current user's own access in separate flags; the mask drops
            // these, and what remains must be the owner's three bits and nothing for group or
            // others.
            EXPECT_EQ(QFileInfo(folder).permissions() & (OwnerOnly | Others), OwnerOnly) << testCase.name;
        } else {
            // A refused folder must not receive a socket either.
            EXPECT_FALSE(QFileInfo::exists(name)) << testCase.name;
        }
    }
}

TEST(SingleInstance, SocketsLieInTheSessionRuntimeFolderOnlyWhenItIsPrivate)
{
    // The variable belongs to the whole process, so its value is kept here and put back after the
    // loop.
    const QByteArray sessionFolder = qgetenv("XDG_RUNTIME_DIR");
    const QString ownFolder
        = QDir::tempPath() + QStringLiteral("/deskloom-") + QString::number(platform::currentUserId());
    const QString open = testsupport::makeTemporaryFolder(QStringLiteral("open"));
    QFile::setPermissions(open, OwnerOnly | Others);
    const QString closed = testsupport::makeTemporaryFolder(QStringLiteral("closed"));
    QFile::setPermissions(closed, OwnerOnly);
    // Only the private absolute folder is taken as it is. The folder open to others, the empty
    // value and the relative path all lead to the folder under the temporary directory that
    // carries the user id.
    const struct {
        QString runtime;
        QString expected;
    } cases[] = { { closed, closed }, { open, ownFolder }, { QString(), ownFolder },
        { QStringLiteral("relative"), ownFolder } };
    for (const auto &[runtime, expected] : cases) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        EXPECT_EQ(AppPaths::runtimeDirectory(platform::currentUserId()), expected) << qPrintable(runtime);
    }
    qputenv("XDG_RUNTIME_DIR", sessionFolder);
    // Unlike the socket folder in the test above, which is tightened when it is too open, a
    // session folder that fails the check is passed over without changing its mode.
    EXPECT_EQ(QFileInfo(open).permissions() & Others, Others) << "the session's folder is left as it is";
}

} // namespace
