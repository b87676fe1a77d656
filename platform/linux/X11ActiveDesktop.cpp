/*
 * Turns changes of one root window property into listener calls. The first addListener makes watch
 * open the connection and hook its socket into Qt's event loop; from then on readEvents runs when
 * data arrives and calls the registered listeners. Watching goes on after the last listener is
 * removed.
 */
#include "platform/linux/X11ActiveDesktop.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace platform
{

X11ActiveDesktop::X11ActiveDesktop() = default;

X11ActiveDesktop::~X11ActiveDesktop() = default;

int X11ActiveDesktop::addListener(Listener listener)
{
    // 0 is no valid id: the counter is raised before use, so ids start at 1.
    if (!watch())
        return 0;
    m_listeners[++m_lastId] = std::move(listener);
    return m_lastId;
}

void X11ActiveDesktop::removeListener(int id)
{
    m_listeners.erase(id);
}

bool X11ActiveDesktop::watch()
{
    if (m_notifier)
        return true;
    Display *display = m_connection.display();
    if (!display)
        return false;
    m_currentDesktopAtom = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XFlush(display);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    return true;
}

void X11ActiveDesktop::readEvents()
{
    Display *display = m_connection.display();
    bool switched = false;
    // The queue is drained first, so several switches in one batch make one call per listener.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.atom == m_currentDesktopAtom)
            switched = true;
    }
    if (!switched)
        return;
    // A listener may remove itself or another one.
    const auto listeners = m_listeners;
    for (const auto &[id, listener] : listeners)
        if (m_listeners.count(id))
            listener();
}

} // namespace platform
