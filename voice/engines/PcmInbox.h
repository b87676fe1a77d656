#pragma once

#include <QByteArray>

#include <functional>
#include <mutex>

class QObject;

// Audio chunks on their way from any thread to the thread of an engine's context, in the
// order they came. On that thread a chunk is drained at once; from another, one drain at a
// time is posted there.
class PcmInbox
{
public:
    PcmInbox(QObject *context, std::function<void()> drain);

    // Any thread.
    void put(const QByteArray &pcm);
    // Everything that came since the last take; a later chunk posts a drain again.
    QByteArray take();
    void clear();

private:
    QObject *m_context;
    std::function<void()> m_drain;
    std::mutex m_mutex;
    QByteArray m_chunks;
    bool m_drainPosted = false;
};
