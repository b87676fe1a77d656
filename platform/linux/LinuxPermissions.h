#pragma once

#include "platform/Permissions.h"
#include "platform/linux/X11Connection.h"

#include <QDBusConnection>
#include <QString>

namespace platform
{

// The permissions answered by what actually blocks each feature on this desktop: BlueZ
// refusing this user, no audio input, a Wayland session (no global input, no screen
// capture) or an X server without the XTEST and RECORD extensions.
class LinuxPermissions : public Permissions
{
public:
    // systemBus: where BlueZ answers; soundDevices: the kernel's list of sound devices
    // ("/proc/asound/pcm").
    LinuxPermissions(bool waylandSession, QDBusConnection systemBus, QString soundDevices);

    bool isGranted(Permission permission) override;
    QList<ClientWindow> clientWindows() override;

private:
    bool bluetoothAllowed();
    bool hasAudioInput() const;
    bool canWatchAndTypeInput();
    bool canCaptureScreen();
    // Null, said once in the log, on a Wayland desktop or without an X server.
    ::_XDisplay *x11Display();

    bool m_waylandSession;
    bool m_reported = false;
    QDBusConnection m_systemBus;
    QString m_soundDevices;
    X11Connection m_connection;
};

} // namespace platform
