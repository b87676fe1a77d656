/*
 * Detects Wayland from any one of three signs, so a program on Qt's "xcb" platform still counts
 * when WAYLAND_DISPLAY is set.
 */
#include "platform/linux/DesktopSession.h"

namespace platform
{

bool isWaylandSession(const QString &platformName)
{
    return platformName.startsWith(QLatin1String("wayland")) || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

} // namespace platform
