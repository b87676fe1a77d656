/*
 * Queries and signals windows of other processes over an X11 connection of its own. findShown
 * picks a window id out of the root's children, and focusHints and requestClose take such an id.
 * Property reads go through readProperty, which copies the items and frees Xlib's buffer. The
 * queries use the connection unchecked, so isOpen() has to be true before them.
 */
#include "tests/support/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace testsupport
{

namespace
{

// A window property's items as Xlib hands them out (32-bit items as longs).
struct Property {
    int format = 0;
    unsigned long count = 0;
    QByteArray data;
};

std::optional<Property> readProperty(Display *display, ::Window window, Atom property, Atom kind, long maxLength)
{
    Atom type = 0;
    Property read;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    // A missing property also returns Success but leaves data null, so both are tested.
    if (XGetWindowProperty(
            display, window, property, 0, maxLength, False, kind, &type, &read.format, &read.count, &remaining, &data)
            != Success
        || !data)
        return std::nullopt;
    // Xlib widens 32-bit items to long: with 8-byte longs, one item takes 8 bytes here, not 4.
    const qsizetype itemSize = read.format == 32 ? qsizetype(sizeof(long)) : read.format / 8;
    read.data = QByteArray(reinterpret_cast<const char *>(data), qsizetype(read.count) * itemSize);
    XFree(data);
    return read;
}

std::optional<long> cardinalProperty(Display *display, ::Window window, Atom property, Atom kind = XA_CARDINAL)
{
    const auto read = readProperty(display, window, property, kind, 1);
    // A property stored under another type reads as Success with a count of 0, which this check
    // turns into "no value".
    if (!read || read->count != 1 || read->format != 32)
        return std::nullopt;
    long value = 0;
    std::memcpy(&value, read->data.constData(), sizeof value);
    return value;
}

QString windowTitle(Display *display, ::Window window)
{
    // The length is in 32-bit units, so up to 4096 bytes of title are read.
    const auto read = readProperty(
        display, window, XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False), 1024);
    return read ? QString::fromUtf8(read->data) : QString();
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
    // The handler applies to the whole process; Xlib's default one would end it on a BadWindow
    // error.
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
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return std::nullopt;
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // A window without a pid compares unequal to any pid, and its title is then not requested.
        if (cardinalProperty(m_display, children[i], pidAtom) != pid || windowTitle(m_display, children[i]) != title)
            continue;
        XWindowAttributes attributes {};
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = Window { children[i], QSize(attributes.width, attributes.height) };
    }
    if (children)
        XFree(children);
    return found;
}

X11Windows::FocusHints X11Windows::focusHints(unsigned long window) const
{
    FocusHints hints;
    if (XWMHints *wmHints = XGetWMHints(m_display, window)) {
        // A window counts as refusing input just when it sets InputHint and its input field is 0;
        // without the flag the field means nothing.
        hints.acceptsInput = !(wmHints->flags & InputHint) || wmHints->input;
        XFree(wmHints);
    }
    // Where the window manager supports it, the time lives on a helper window.
    const auto timeWindow
        = cardinalProperty(m_display, window, XInternAtom(m_display, "_NET_WM_USER_TIME_WINDOW", False), XA_WINDOW);
    // Without a helper window the time is read from the window itself; no property at all gives an
    // empty optional, which differs from 0.
    hints.userTime = cardinalProperty(
        m_display, timeWindow ? ::Window(*timeWindow) : window, XInternAtom(m_display, "_NET_WM_USER_TIME", False));
    return hints;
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
    XSendEvent(m_display, window, False, NoEventMask, &event);
    // Without the flush the event could stay in Xlib's output buffer, as no reply is awaited here.
    XFlush(m_display);
}

} // namespace testsupport
