#pragma once

#include "platform/ActiveApplication.h"
#include "platform/linux/X11Connection.h"

namespace platform
{

// The window manager names the active window on the root window (_NET_ACTIVE_WINDOW);
// the application is that window's class (WM_CLASS).
class X11ActiveApplication : public ActiveApplication
{
public:
    QString frontApplicationName() override;

private:
    X11Connection m_connection;
};

} // namespace platform
