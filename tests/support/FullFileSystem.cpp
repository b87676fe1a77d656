/*
 * Mounts a tmpfs for a test and fills it until writes fail for lack of space. The test main first
 * enters a private mount namespace; the outcome is kept in one static value that each
 * FullFileSystem copies when built. With a problem recorded there, the constructor mounts nothing
 * and the object reports itself unavailable.
 */
#include "tests/support/FullFileSystem.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

std::optional<QString> &namespaceProblem()
{
    // Starts out as a problem, so nothing is mounted unless the namespace was set up successfully.
    static std::optional<QString> problem = QStringLiteral("the test main made no mount namespace of its own");
    return problem;
}

QString systemError(const char *what)
{
    // Reads errno, so call it straight after the failed call.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes blocks of the given size until the file system refuses one; false on another error.
bool writeUntilFull(int fd, qint64 blockSize)
{
    const QByteArray block(blockSize, '\0');
    for (;;) {
        // A short write counts as progress; the next one then meets the full file system.
        if (write(fd, block.constData(), size_t(block.size())) < 0)
            return errno == ENOSPC;
    }
}

} // namespace

void enterPrivateMountNamespace()
{
    if (unshare(CLONE_NEWNS) != 0) {
        namespaceProblem() = systemError("mounting a small file system needs root: unshare(CLONE_NEWNS)");
        return;
    }
    // Without this a mount could still reach the namespace the process came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        namespaceProblem() = systemError("cannot make the mounts private");
        return;
    }
    namespaceProblem().reset();
}

FullFileSystem::FullFileSystem(qint64 sizeBytes)
    : m_mountPoint(makeTemporaryFolder(QStringLiteral("full-disk")))
    , m_unavailable(namespaceProblem())
{
    // Mounting without the private namespace could show the file system to other processes.
    if (m_unavailable)
        return;
    const QByteArray options = "mode=0700,size=" + QByteArray::number(sizeBytes);
    if (mount("deskloom-test", QFile::encodeName(m_mountPoint).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
            options.constData())
        != 0) {
        m_unavailable = systemError("cannot mount a tmpfs");
        return;
    }
    m_mounted = true;
    // The tests' folder lies beside the filler, so listings of path() do not show it.
    QDir().mkdir(path());
}

FullFileSystem::~FullFileSystem()
{
    // A lazy unmount succeeds even while files on it are still open.
    if (m_mounted)
        umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

void FullFileSystem::fill(qint64 room)
{
    const QByteArray filler = QFile::encodeName(m_mountPoint + QLatin1String("/filler"));
    const int fd = open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        qFatal("%s", qPrintable(systemError("cannot create the filler")));
    // Pages first, then the last bytes of a page that is taken only in part.
    if (!writeUntilFull(fd, 64 * 1024) || !writeUntilFull(fd, 4096) || !writeUntilFull(fd, 1))
        qFatal("%s", qPrintable(systemError("cannot fill the file system")));
    // Cutting the filler's end gives back whole pages: a room of 4096 frees one 4 KiB page.
    if (room > 0 && ftruncate(fd, lseek(fd, 0, SEEK_END) - room) != 0)
        qFatal("%s", qPrintable(systemError("cannot make room")));
    close(fd);
}

} // namespace testsupport
