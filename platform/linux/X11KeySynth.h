#pragma once

#include "platform/KeySynth.h"
#include "platform/linux/X11Connection.h"

#include <QString>

namespace platform
{

// XTest on a connection of its own. Wayland gives applications no way to type into
// other windows: there it says so once in the log and posts nothing.
class X11KeySynth : public KeySynth
{
public:
    // platformName: the Qt platform the application runs on (QGuiApplication::platformName()).
    explicit X11KeySynth(const QString &platformName);

    bool isAvailable() override;
    bool post(const QList<KeyEvent> &events) override;

private:
    // Null, said once in the log, when keystrokes cannot be synthesised here.
    ::_XDisplay *display();
    void reportUnavailable(const char *reason);

    bool m_onWayland;
    bool m_reported = false;
    X11Connection m_connection;
};

} // namespace platform
