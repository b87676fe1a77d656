#pragma once

#include <QString>

namespace platform
{

// Whether the desktop session is a Wayland one: there an application, even one that runs
// through XWayland, sees only its own input and its own windows.
bool isWaylandSession(const QString &platformName);

} // namespace platform
