/*
 * Lets the kernel queue open events for one folder and drains that queue when the names are asked
 * for, adding them to the list from earlier calls.
 */
#include "tests/support/FileOpenRecorder.h"

#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport
{

FileOpenRecorder::FileOpenRecorder(const QString &folder)
    : m_queue(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_queue >= 0)
        m_watch = inotify_add_watch(m_queue, QFile::encodeName(folder).constData(), IN_OPEN);
}

FileOpenRecorder::~FileOpenRecorder()
{
    if (m_queue >= 0)
        close(m_queue);
}

QStringList FileOpenRecorder::openedNames()
{
    // The buffer is read as event structures, so it needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t length = 0;
    // The queue is non-blocking: once it is empty, read fails and the loop ends.
    while (m_queue >= 0 && (length = read(m_queue, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Events without a name or for a subfolder are the folder listings.
            if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                const QString name = QFile::decodeName(event->name);
                if (!m_names.contains(name))
                    m_names.append(name);
            }
            // Events vary in size, as the padded name follows the fixed part.
            at += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
    return m_names;
}

} // namespace testsupport
