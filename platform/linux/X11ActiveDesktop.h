#pragma once

#include "platform/ActiveDesktop.h"
#include "platform/linux/X11Connection.h"

#include <map>
#include <memory>

class QSocketNotifier;

namespace platform
{

// Follows the root window's _NET_CURRENT_DESKTOP, which the window manager changes when
// it shows another desktop, on a connection of our own. Without a window manager nothing
// changes it and no switch is reported.
class X11ActiveDesktop : public ActiveDesktop
{
public:
    X11ActiveDesktop();
    ~X11ActiveDesktop() override;
    X11ActiveDesktop(const X11ActiveDesktop &) = delete;
    X11ActiveDesktop &operator=(const X11ActiveDesktop &) = delete;

    int addListener(Listener listener) override;
    void removeListener(int id) override;

private:
    bool watch();
    void readEvents();

    X11Connection m_connection;
    unsigned long m_currentDesktopAtom = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, Listener> m_listeners;
    int m_lastId = 0;
};

} // namespace platform
