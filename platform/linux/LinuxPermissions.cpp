/*
 * Answers each permission question by probing the desktop: a D-Bus call to BlueZ, a search of the
 * kernel's sound device list, and X11 requests for input and screen. isGranted() picks the probe
 * and stores no result, so each call asks anew. The X11 paths, clientWindows() included, take
 * their display from x11Display() and turn null into a refusal or an empty list. The helpers above
 * the class read window properties and free whatever Xlib allocated for them.
 */
#include "platform/linux/LinuxPermissions.h"

#include "base/util/AppLog.h"

#include <QDBusMessage>
#include <QFile>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

namespace platform
{

namespace
{

// BlueZ answers at once or not at all; start-up must not wait long for it.
constexpr int bluezTimeoutMs = 2000;

QList<Window> windowList(Display *display, Window root)
{
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    QList<Window> windows;
    // The length counts 32-bit items, so at most 4096 windows are read. A missing property still
    // returns Success, but with format 0 and no data, and leaves the list empty.
    if (XGetWindowProperty(
            display, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        // Xlib hands out format 32 items as an array of unsigned long, which takes 8 bytes each on
        // 64-bit Linux; reading them as 32-bit integers would split every id in two.
        const auto *ids = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            windows << Window(ids[i]);
    }
    if (data)
        XFree(data);
    return windows;
}

// Gives 0 when the window does not state its process: the property is optional and set by the
// client itself.
qint64 windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(
            display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            == Success
        && data && format == 32 && count == 1)
        pid = qint64(*reinterpret_cast<const unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

QString applicationClass(Display *display, Window window)
{
    XClassHint hint {};
    if (!XGetClassHint(display, window, &hint))
        return {};
    const QString name = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    // XGetClassHint allocates the two strings separately, so each needs its own XFree, even though
    // only the class is used.
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

// An empty title counts as no name, just as a missing one does.
bool hasName(Display *display, Window window)
{
    XTextProperty name {};
    const bool named = XGetWMName(display, window, &name) && name.value && name.nitems > 0;
    if (name.value)
        XFree(name.value);
    return named;
}

} // namespace

LinuxPermissions::LinuxPermissions(bool waylandSession, QDBusConnection systemBus, QString soundDevices)
    : m_waylandSession(waylandSession)
    , m_systemBus(std::move(systemBus))
    , m_soundDevices(std::move(soundDevices))
{
}

bool LinuxPermissions::isGranted(Permission permission)
{
    switch (permission) {
    case Permission::Bluetooth:
        return bluetoothAllowed();
    case Permission::Microphone:
        return hasAudioInput();
    case Permission::SpeechRecognition:
        // The speech engine runs inside the application: there is nothing to allow.
        return true;
    case Permission::Accessibility:
        return canWatchAndTypeInput();
    case Permission::ScreenRecording:
        return canCaptureScreen();
    }
    // Reached only by a value outside the cases above, which then counts as not granted.
    return false;
}

bool LinuxPermissions::bluetoothAllowed()
{
    // No BlueZ or no adapter is no refusal: the link says so itself.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
        QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    // Blocks the caller until the reply or the timeout. Only AccessDenied counts as a refusal: an
    // absent service or a timeout also comes back as an error message, but under another name, and
    // gives true.
    const QDBusMessage reply = m_systemBus.call(call, QDBus::Block, bluezTimeoutMs);
    return !(reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"));
}

bool LinuxPermissions::hasAudioInput() const
{
    // One line per sound device of the kernel; an input says "capture".
    QFile devices(m_soundDevices);
    if (!devices.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    return devices.readAll().contains("capture");
}

Display *LinuxPermissions::x11Display()
{
    if (m_waylandSession) {
        // Both branches share m_reported, so one line is logged in the object's lifetime, however
        // often the permissions are asked.
        if (!m_reported)
            AppLog("A Wayland session lets no application watch the keyboard, type into other windows or capture "
                   "the screen: those permissions count as missing");
        m_reported = true;
        return nullptr;
    }
    Display *display = m_connection.display();
    if (!display && !m_reported) {
        m_reported = true;
        AppLog("No X server: keyboard, typing and screen permissions count as missing");
    }
    return display;
}

bool LinuxPermissions::canWatchAndTypeInput()
{
    Display *display = x11Display();
    if (!display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Typing needs XTEST and watching needs RECORD, so one without the other is not enough. The
    // numbers filled in are not used; the calls just require somewhere to put them.
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)
        && XRecordQueryVersion(display, &major, &minor);
}

bool LinuxPermissions::canCaptureScreen()
{
    Display *display = x11Display();
    if (!display)
        return false;
    // The trap must exist before the request: Xlib's default handler ends the process on a
    // protocol error such as BadMatch. A single pixel of the root window is enough to learn
    // whether the server lets the screen be read.
    X11ErrorTrap trap(display);
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    XDestroyImage(image);
    return !trap.caughtError();
}

QList<ClientWindow> LinuxPermissions::clientWindows()
{
    Display *display = x11Display();
    if (!display)
        return {};
    // A window may close between the reading of the list and the questions about it, which makes
    // the server answer BadWindow; the trap therefore spans the whole loop.
    X11ErrorTrap trap(display);
    QList<ClientWindow> windows;
    for (const Window window : windowList(display, DefaultRootWindow(display)))
        windows << ClientWindow { windowPid(display, window), applicationClass(display, window),
            hasName(display, window) };
    return windows;
}

} // namespace platform
