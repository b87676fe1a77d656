/*
 * Collects chunks under the mutex but runs the drain callback outside it, because that callback
 * comes back through take(), which locks the same mutex.
 */
#include "voice/engines/PcmInbox.h"

#include <QObject>
#include <QThread>

#include <utility>

PcmInbox::PcmInbox(QObject *context, std::function<void()> drain)
    : m_context(context)
    , m_drain(std::move(drain))
{
}

void PcmInbox::put(const QByteArray &pcm)
{
    bool post = false;
    {
        const std::lock_guard lock(m_mutex);
        m_chunks += pcm;
        // Ten chunks put before a posted drain runs cause one post, whose take() returns them all
        // joined.
        post = !m_drainPosted;
        m_drainPosted = true;
    }
    if (QThread::currentThread() == m_context->thread())
        m_drain();
    else if (post)
        QMetaObject::invokeMethod(m_context, m_drain, Qt::QueuedConnection);
}

QByteArray PcmInbox::take()
{
    QByteArray arrived;
    const std::lock_guard lock(m_mutex);
    arrived.swap(m_chunks);
    m_drainPosted = false;
    return arrived;
}

void PcmInbox::clear()
{
    const std::lock_guard lock(m_mutex);
    m_chunks.clear();
}
