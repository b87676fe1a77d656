#include "platform/linux/X11ActiveApplication.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform
{

namespace
{

Window activeWindow(Display *display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
            &count, &remaining, &data)
            != Success
        || !data)
        return None;
    // 32-bit items come as longs.
    const Window window = (type == XA_WINDOW && format == 32 && count == 1) ? *reinterpret_cast<Window *>(data) : None;
    XFree(data);
    return window;
}

} // namespace

QString X11ActiveApplication::frontApplicationName()
{
    Display *display = m_connection.display();
    if (!display)
        return {};
    X11ErrorTrap trap(display);
    const Window window = activeWindow(display);
    if (window == None)
        return {};
    XClassHint hint {};
    // The window may be gone already: then the request fails and the trap takes the error.
    if (!XGetClassHint(display, window, &hint))
        return {};
    // ICCCM: the class is Latin-1.
    const QString name = QString::fromLatin1(hint.res_class ? hint.res_class : "");
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

} // namespace platform
