/*
 * Sends a lock request to the screen saver and returns without waiting for the outcome. Without a
 * bus connection, or when the reply is an error or does not come within the timeout, loginctl is
 * run instead. Failures go to the log, not to the caller.
 */
#include "platform/linux/SessionScreenLock.h"

#include "base/util/AppLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

namespace platform
{

namespace
{

constexpr int ScreenSaverTimeoutMs = 5000;

} // namespace

SessionScreenLock::SessionScreenLock(const QDBusConnection &bus, const QString &loginctl)
    : m_bus(bus)
    , m_loginctl(loginctl)
{
}

void SessionScreenLock::lock()
{
    if (!m_bus.isConnected()) {
        lockThroughLogind();
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
        QStringLiteral("Lock"));
    // Owned by this object, which is also the connection's context, so no reply is handled after
    // its destruction.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, ScreenSaverTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        // Deferred, since the watcher is still emitting and its reply is read next.
        watcher->deleteLater();
        const QDBusPendingReply<> reply = *watcher;
        if (!reply.isError())
            return;
        AppLog("The screen saver did not lock the session (%s)", qUtf8Printable(reply.error().name()));
        lockThroughLogind();
    });
}

void SessionScreenLock::lockThroughLogind()
{
    // The program runs detached: only a failure to start it is noticed, not its exit code.
    if (!QProcess::startDetached(m_loginctl, { QStringLiteral("lock-session") }))
        AppLog("Cannot lock the session: %s did not start", qUtf8Printable(m_loginctl));
}

} // namespace platform
