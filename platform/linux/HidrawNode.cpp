/*
 * Wraps one non-blocking hidraw descriptor: a socket notifier triggers readReport(), which passes
 * each report to the callback, while write() may run on another thread. The mutex guards the
 * descriptor, and -1 marks it as closed. Closing can come from the owner, the destructor or a
 * failed read, and a repeated close does nothing.
 */
#include "platform/linux/HidrawNode.h"

#include "base/util/AppLog.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr int kReportBufferSize = 64;

} // namespace

std::unique_ptr<HidrawNode> HidrawNode::open(const QString &path, ReportCallback onReport, QString &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return std::make_unique<HidrawNode>(fd, path, std::move(onReport));
}

HidrawNode::HidrawNode(int fd, const QString &path, ReportCallback onReport)
    : m_fd(fd)
    , m_path(path)
    , m_onReport(std::move(onReport))
    , m_notifier(fd, QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &HidrawNode::readReport);
}

HidrawNode::~HidrawNode()
{
    close();
}

bool HidrawNode::write(const QByteArray &report)
{
    QMutexLocker locker(&m_mutex);
    if (m_fd < 0)
        return false;
    ssize_t written;
    // A signal can interrupt the call before anything is written, so it is repeated.
    do {
        written = ::write(m_fd, report.constData(), static_cast<size_t>(report.size()));
    } while (written < 0 && errno == EINTR);
    // A partial write counts as a failure, because a report has to go out whole.
    return written == report.size();
}

void HidrawNode::close()
{
    // The notifier stops before the descriptor is closed, or it would watch a number that the
    // system may hand to another file. It belongs to this object's thread, so close() has to run
    // there.
    m_notifier.setEnabled(false);
    QMutexLocker locker(&m_mutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool HidrawNode::isOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_fd >= 0;
}

void HidrawNode::readReport()
{
    char buffer[kReportBufferSize];
    ssize_t length;
    {
        // The lock ends before the callback runs. The mutex is not recursive, so a callback that
        // calls write() or close() would otherwise deadlock.
        QMutexLocker locker(&m_mutex);
        if (m_fd < 0)
            return;
        length = ::read(m_fd, buffer, sizeof buffer);
    }
    if (length > 0) {
        m_onReport(QByteArray(buffer, static_cast<qsizetype>(length)));
        return;
    }
    // No report was ready or a signal came in between; the node stays open and the notifier fires
    // again.
    if (length < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    const QString reason = length == 0 ? QStringLiteral("hang-up") : QString::fromLocal8Bit(std::strerror(errno));
    AppLog("Closing %s: %s", qUtf8Printable(m_path), qUtf8Printable(reason));
    close();
}

} // namespace platform
