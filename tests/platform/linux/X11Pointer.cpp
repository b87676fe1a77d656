/*
 * Sends fake motion and button events over its own X connection and syncs at the end of each
 * gesture, so a gesture's events have reached the server before the caller goes on; the connection
 * must be open.
 */
#include "tests/platform/linux/X11Pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport
{

X11Pointer::X11Pointer()
    : m_display(XOpenDisplay(nullptr))
{
}

X11Pointer::~X11Pointer()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void X11Pointer::moveTo(QPoint position)
{
    // Screen -1 means the screen the pointer is on now.
    XTestFakeMotionEvent(m_display, -1, position.x(), position.y(), CurrentTime);
    XSync(m_display, False);
}

void X11Pointer::drag(QPoint from, QPoint to, int steps)
{
    press(from);
    moveHeldAndRelease(from, to, steps);
}

void X11Pointer::press(QPoint position)
{
    moveTo(position);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XSync(m_display, False);
}

void X11Pointer::moveHeldAndRelease(QPoint from, QPoint to, int steps)
{
    // Multiplying before dividing keeps the integer steps even, and the last one lands exactly on
    // the end point: from x 10 to 110 in 4 steps gives 35, 60, 85, 110.
    for (int step = 1; step <= steps; ++step)
        XTestFakeMotionEvent(m_display, -1, from.x() + (to.x() - from.x()) * step / steps,
            from.y() + (to.y() - from.y()) * step / steps, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    XSync(m_display, False);
}

void X11Pointer::click(QPoint position)
{
    moveTo(position);
    XTestFakeButtonEvent(m_display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    XSync(m_display, False);
}

void X11Pointer::rightClick(QPoint position)
{
    moveTo(position);
    XTestFakeButtonEvent(m_display, Button3, True, CurrentTime);
    XTestFakeButtonEvent(m_display, Button3, False, CurrentTime);
    XSync(m_display, False);
}

} // namespace testsupport
