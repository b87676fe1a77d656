/*
 * Opens an X connection once on demand and swaps Xlib's error handler around requests that may
 * fail. X errors arrive later than the requests causing them, so the trap syncs before each swap:
 * an error then meets the handler in force when its request was made.
 */
#include "platform/linux/X11Connection.h"

#include <X11/Xlib.h>

namespace platform
{

namespace
{

// Traps are set and cleared on the main thread only, one at a time.
bool s_errorCaught = false;

int ignoreError(Display *, XErrorEvent *)
{
    s_errorCaught = true;
    return 0;
}

} // namespace

X11Connection::~X11Connection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Display *X11Connection::display()
{
    // A failed open is remembered too: later calls return null without another try.
    if (!m_tried) {
        m_tried = true;
        m_display = XOpenDisplay(nullptr);
    }
    return m_display;
}

X11ErrorTrap::X11ErrorTrap(Display *display)
    : m_display(display)
{
    XSync(m_display, False);
    s_errorCaught = false;
    m_previous = reinterpret_cast<void (*)()>(XSetErrorHandler(ignoreError));
}

bool X11ErrorTrap::caughtError()
{
    XSync(m_display, False);
    return s_errorCaught;
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previous));
}

} // namespace platform
