/*
 * Plays a list of key events into the X server as if typed. display checks at each call that this
 * can work here; post then turns all names into keycodes, sends the events in order, releases what
 * is still down and waits until the server has taken them. A failed check or lookup ends post
 * before the first event is sent.
 */
#include "platform/linux/X11KeySynth.h"

#include "base/util/AppLog.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <optional>
#include <vector>

namespace platform
{

namespace
{

bool hasXTest(Display *display)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

std::optional<KeyCode> keycodeFor(Display *display, const QString &key)
{
    // Keys go by their X names, such as Return or a. Capital and small letters lead to the same
    // keycode, so a capital needs a Shift event in the list.
    const KeySym keysym = XStringToKeysym(key.toLatin1().constData());
    if (keysym == NoSymbol)
        return std::nullopt;
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return std::nullopt;
    return keycode;
}

} // namespace

X11KeySynth::X11KeySynth(const QString &platformName)
    : m_onWayland(platformName == QLatin1String("wayland"))
{
}

void X11KeySynth::reportUnavailable(const char *reason)
{
    if (m_reported)
        return;
    m_reported = true;
    AppLog("Keystrokes cannot be synthesised: %s", reason);
}

Display *X11KeySynth::display()
{
    // Checked before the connection, since XWayland may offer a reachable X server on Wayland too.
    if (m_onWayland) {
        reportUnavailable("Wayland lets no application type into another's windows");
        return nullptr;
    }
    Display *display = m_connection.display();
    if (!display) {
        reportUnavailable("no X server");
        return nullptr;
    }
    if (!hasXTest(display)) {
        reportUnavailable("the X server has no XTEST extension");
        return nullptr;
    }
    return display;
}

bool X11KeySynth::isAvailable()
{
    return display() != nullptr;
}

bool X11KeySynth::post(const QList<KeyEvent> &events)
{
    Display *display = this->display();
    if (!display)
        return false;
    // Every key is looked up before the first is posted: half a chord is worse than none.
    std::vector<KeyCode> keycodes;
    for (const KeyEvent &event : events) {
        const auto keycode = keycodeFor(display, event.key);
        if (!keycode) {
            AppLog("No key on this keyboard types \"%s\": nothing posted", qUtf8Printable(event.key));
            return false;
        }
        keycodes.push_back(*keycode);
    }
    std::vector<KeyCode> held;
    for (size_t i = 0; i < keycodes.size(); ++i) {
        const bool down = events[qsizetype(i)].down;
        XTestFakeKeyEvent(display, keycodes[i], down, static_cast<unsigned long>(events[qsizetype(i)].delayMs));
        // Erasing first keeps a key in held at most once. After Control_L down, v down, v up, held
        // is just Control_L, which the loop below releases.
        std::erase(held, keycodes[i]);
        if (down)
            held.push_back(keycodes[i]);
    }
    // A key left down would repeat, or stay a held modifier, until the user pressed it.
    for (auto key = held.rbegin(); key != held.rend(); ++key)
        XTestFakeKeyEvent(display, *key, False, 0);
    XSync(display, False);
    return true;
}

} // namespace platform
