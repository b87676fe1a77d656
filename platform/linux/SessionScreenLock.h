#pragma once

#include "platform/ScreenLock.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace platform
{

// Asks the desktop's screen saver (org.freedesktop.ScreenSaver on the session bus) to
// lock; when it does not answer, asks logind through `loginctl lock-session`.
class SessionScreenLock : public QObject, public ScreenLock
{
    Q_OBJECT
public:
    // loginctl: the program run, with the argument "lock-session", as the fallback.
    explicit SessionScreenLock(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const QString &loginctl = QStringLiteral("loginctl"));

    void lock() override;

private:
    void lockThroughLogind();

    QDBusConnection m_bus;
    QString m_loginctl;
};

} // namespace platform
