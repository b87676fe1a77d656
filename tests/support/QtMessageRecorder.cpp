/*
 * Routes Qt's messages through a static handler, which finds the living recorder by an atomic
 * pointer because Qt's handler signature has no room for user data.
 */
#include "tests/support/QtMessageRecorder.h"

#include <QMutexLocker>

#include <atomic>

namespace testsupport
{

namespace
{

std::atomic<QtMessageRecorder *> current = nullptr;

} // namespace

QtMessageRecorder::QtMessageRecorder()
{
    Q_ASSERT(!current.load());
    current = this;
    m_previous = qInstallMessageHandler(&QtMessageRecorder::record);
}

QtMessageRecorder::~QtMessageRecorder()
{
    // The old handler returns before the pointer is cleared, so later messages go straight to it.
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

QStringList QtMessageRecorder::containing(const QString &text) const
{
    QMutexLocker locker(&m_mutex);
    return m_messages.filter(text);
}

void QtMessageRecorder::record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageRecorder *recorder = current;
    if (!recorder)
        return;
    {
        // Released before the previous handler runs, so that handler may call containing() without
        // a deadlock.
        QMutexLocker locker(&recorder->m_mutex);
        recorder->m_messages << message;
    }
    if (recorder->m_previous)
        recorder->m_previous(type, context, message);
}

} // namespace testsupport
