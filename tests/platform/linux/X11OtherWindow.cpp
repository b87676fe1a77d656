/*
 * Keeps one X connection and one window on it for the object's life, and follows each request with
 * a sync; check isOpen() first, because the changing methods use the connection untested.
 */
#include "tests/platform/linux/X11OtherWindow.h"

#include <X11/Xlib.h>

namespace testsupport
{

X11OtherWindow::X11OtherWindow(QRect geometry)
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), geometry.x(), geometry.y(),
        unsigned(geometry.width()), unsigned(geometry.height()), 0, 0, 0);
    sync();
}

X11OtherWindow::~X11OtherWindow()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

void X11OtherWindow::sync()
{
    // Xlib may only queue requests: this sends them and waits for the server, while False keeps
    // the events already received.
    XSync(m_display, False);
}

void X11OtherWindow::show()
{
    XMapWindow(m_display, m_window);
    sync();
}

void X11OtherWindow::raise()
{
    XRaiseWindow(m_display, m_window);
    sync();
}

void X11OtherWindow::moveTo(QPoint topLeft)
{
    XMoveWindow(m_display, m_window, topLeft.x(), topLeft.y());
    sync();
}

} // namespace testsupport
