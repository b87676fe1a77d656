/*
 * Finds another process's windows through Xlib and asks them to close. A search walks the root
 * window's children and compares process id, title and visibility, using the property readers
 * above the class methods. Apart from the constructor and destructor, the methods need an open
 * display.
 */
#include "tests/e2e/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport
{

namespace
{

std::optional<long> cardinalProperty(Display *display, ::Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // Success is returned for a missing property too, so the null data is what reveals it.
    if (XGetWindowProperty(
            display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return std::nullopt;
    std::optional<long> value;
    // A property of another type gives a count of 0. Xlib hands out 32-bit items as long, even
    // where long has 64 bits, hence the cast.
    if (count == 1 && format == 32)
        value = *reinterpret_cast<long *>(data);
    XFree(data);
    return value;
}

QString windowTitle(Display *display, ::Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // The length is in 32-bit units, so titles are read up to 4096 bytes.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return {};
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    XFree(data);
    return title;
}

// Windows of the observed process may go away between two requests; that is no error here.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

X11Windows::X11Windows()
    : m_display(XOpenDisplay(nullptr))
{
    // The handler applies to the whole process; Xlib's default one would end the test run on a
    // vanished window.
    XSetErrorHandler(ignoreErrors);
}

X11Windows::~X11Windows()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QSize X11Windows::screenSize() const
{
    const int screen = DefaultScreen(m_display);
    return { DisplayWidth(m_display, screen), DisplayHeight(m_display, screen) };
}

std::optional<X11Windows::Window> X11Windows::findShown(qint64 pid, const QString &title) const
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window *children = nullptr;
    unsigned int count = 0;
    // Direct children of the root are searched, so a window manager that puts windows into frames
    // would hide them from this lookup.
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return std::nullopt;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // An empty optional differs from every number, so windows without a process id are
        // skipped.
        if (cardinalProperty(m_display, children[i], pidAtom) != pid || windowTitle(m_display, children[i]) != title)
            continue;
        XWindowAttributes attributes {};
        // The call returns 0 if the window has gone meanwhile.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = Window { children[i], QSize(attributes.width, attributes.height) };
    }
    if (children)
        XFree(children);
    return found;
}

void X11Windows::requestClose(unsigned long window) const
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window, which may hide it
    // or refuse.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // XSendEvent() merely queues the request; the flush sends it now.
    XFlush(m_display);
}

} // namespace testsupport
