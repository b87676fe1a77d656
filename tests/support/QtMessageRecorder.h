#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace testsupport
{

// Collects the messages Qt itself logs (qWarning and the like) while it lives, and passes
// them on to the handler that was there before. Any thread may log; one recorder at a time.
class QtMessageRecorder
{
public:
    QtMessageRecorder();
    ~QtMessageRecorder();
    QtMessageRecorder(const QtMessageRecorder &) = delete;
    QtMessageRecorder &operator=(const QtMessageRecorder &) = delete;

    // The messages so far that contain the text.
    QStringList containing(const QString &text) const;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace testsupport
