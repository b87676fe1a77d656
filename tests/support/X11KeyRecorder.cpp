/*
 * Talks to the X server over a connection of its own, so its events stay out of Qt's queue. The
 * constructor returns only once the window is mapped and focus has been requested. Methods that
 * change server state end with XSync, so the server has handled the change before the test goes
 * on.
 */
#include "tests/support/X11KeyRecorder.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <QStringList>

#include <algorithm>

namespace testsupport
{

X11KeyRecorder::X11KeyRecorder()
    : m_display(XOpenDisplay(nullptr))
{
    // Without a display the object stays closed; check isOpen() before calling the other methods,
    // which use the connection directly.
    if (!m_display)
        return;
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 10, 10, 200, 100, 0, 0, 0);
    // Selected before mapping, or MapNotify could be missed and the loop below would wait forever.
    XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask);
    XMapWindow(m_display, m_window);
    // Focus can only go to a viewable window.
    XEvent event;
    do
        XWindowEvent(m_display, m_window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    focus();
}

X11KeyRecorder::~X11KeyRecorder()
{
    if (!m_display)
        return;
    clearActive();
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

void X11KeyRecorder::focus()
{
    XSetInputFocus(m_display, m_window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
}

QList<X11KeyRecorder::KeyEvent> X11KeyRecorder::takeEvents()
{
    // Brings in events the server has already sent; False keeps them in the queue.
    XSync(m_display, False);
    QList<KeyEvent> events;
    XEvent event;
    while (XCheckWindowEvent(m_display, m_window, KeyPressMask | KeyReleaseMask, &event)) {
        // Group 0 and level 0 ignore modifiers, so Shift+v is recorded as "v" with the Shift bit
        // in state. X reports the state from just before the event: pressing Shift alone has no
        // Shift bit, releasing it does.
        const KeySym keysym = XkbKeycodeToKeysym(m_display, KeyCode(event.xkey.keycode), 0, 0);
        const char *name = XKeysymToString(keysym);
        events.append({ QString::fromLatin1(name ? name : "?"), event.type == KeyPress, event.xkey.state });
    }
    return events;
}

bool X11KeyRecorder::anyKeyDown() const
{
    // One bit for each of the 256 possible keycodes.
    char keys[32] = {};
    XQueryKeymap(m_display, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char bits) { return bits != 0; });
}

void X11KeyRecorder::setApplicationClass(const QString &applicationClass)
{
    // XClassHint wants writable strings, so both arrays must outlive the call. "Editor" gives the
    // instance name "editor" and the class "Editor".
    QByteArray name = applicationClass.toLower().toLatin1();
    QByteArray className = applicationClass.toLatin1();
    XClassHint hint { name.data(), className.data() };
    XSetClassHint(m_display, m_window, &hint);
    XSync(m_display, False);
}

void X11KeyRecorder::makeActive()
{
    // Xlib reads format 32 data as an array of long, even where long has 64 bits.
    const long window = long(m_window);
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False),
        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&window), 1);
    XSync(m_display, False);
}

void X11KeyRecorder::clearActive()
{
    XDeleteProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False));
    XSync(m_display, False);
}

QString describe(const QList<X11KeyRecorder::KeyEvent> &events)
{
    QStringList lines;
    // The state is in hex: v pressed with Control held reads "v down state=4", and with Super held
    // "v down state=40".
    for (const auto &event : events)
        lines << QStringLiteral("%1 %2 state=%3").arg(event.key, event.down ? "down" : "up").arg(event.state, 0, 16);
    return lines.join(QLatin1Char('\n'));
}

} // namespace testsupport
