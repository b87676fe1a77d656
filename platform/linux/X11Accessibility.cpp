/*
 * Types text as simulated key presses and reads the selection through Qt's clipboard. For typing,
 * each code point becomes a keysym, a keycode is found or assigned for it, and a press and release
 * are sent to the X server. Assigned keycodes change the server's keyboard map for every client,
 * so they are remembered and cleared again on destruction.
 */
#include "platform/linux/X11Accessibility.h"

#include "base/util/AppLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace platform
{

namespace
{

// Latin-1 characters are their own keysyms; every other code point has one of its own.
KeySym keysymOf(char32_t codePoint)
{
    if ((codePoint >= 0x20 && codePoint <= 0x7e) || (codePoint >= 0xa0 && codePoint <= 0xff))
        return KeySym(codePoint);
    // The euro sign, U+20AC, becomes 0x10020ac.
    return KeySym(0x1000000 + codePoint);
}

} // namespace

X11Accessibility::~X11Accessibility()
{
    Display *display = m_connection.display();
    if (!display || m_assigned.isEmpty())
        return;
    // A reused spare keeps only its latest symbol's entry, so each changed keycode is here once.
    for (const int keycode : std::as_const(m_assigned)) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(display, keycode, 1, &none, 1);
    }
    // Makes sure the server has handled the buffered requests before the connection goes.
    XSync(display, False);
}

QString X11Accessibility::selectedText()
{
    if (!qGuiApp)
        return {};
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

std::optional<QString> X11Accessibility::focusedElementDescription()
{
    return std::nullopt;
}

void X11Accessibility::findSpareKeycodes(Display *display)
{
    // Set before the lookup, so even a failed one is not repeated.
    m_sparesFound = true;
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int perKeycode = 0;
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
    if (!map)
        return;
    // From the top down: the low keycodes belong to real keys.
    for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
        // The map is one flat array with perKeycode symbols for each key: with a lowest keycode of
        // 8 and 7 symbols each, keycode 10 starts at index 14.
        const KeySym *symbols = map + (keycode - minKeycode) * perKeycode;
        if (std::all_of(symbols, symbols + perKeycode, [](KeySym symbol) { return symbol == NoSymbol; }))
            m_spares << keycode;
    }
    XFree(map);
}

int X11Accessibility::keycodeFor(Display *display, KeySym symbol)
{
    const KeyCode own = XKeysymToKeycode(display, symbol);
    // XKeysymToKeycode() also finds symbols on shifted levels. No modifier is pressed here, so a
    // capital "A" that needs Shift fails this test and goes to a spare key.
    if (own != 0 && XkbKeycodeToKeysym(display, own, 0, 0) == symbol)
        return own;
    if (const auto assigned = m_assigned.constFind(symbol); assigned != m_assigned.cend())
        return *assigned;
    if (!m_sparesFound)
        findSpareKeycodes(display);
    if (m_spares.isEmpty())
        return 0;
    const int keycode = m_spares[m_nextSpare];
    // With three spares the index runs 0, 1, 2, 0, so the fourth new symbol takes the first one's
    // key.
    m_nextSpare = (m_nextSpare + 1) % m_spares.size();
    // The former symbol of this key must be forgotten, or it would later be typed with a key that
    // now gives another character.
    m_assigned.removeIf([keycode](const auto &entry) { return entry.value() == keycode; });
    m_assigned.insert(symbol, keycode);
    KeySym given = symbol;
    XChangeKeyboardMapping(display, keycode, 1, &given, 1);
    // The new mapping has to be in force before the caller sends the key press.
    XSync(display, False);
    return keycode;
}

bool X11Accessibility::typeText(const QString &text, int pauseMs)
{
    Display *display = m_connection.display();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!display || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    // A character outside the Basic Multilingual Plane is one key press here, not two.
    for (const char32_t codePoint : text.toUcs4()) {
        const int keycode = keycodeFor(display, keysymOf(codePoint));
        // Characters before this one have already been typed when false is returned.
        if (keycode == 0) {
            AppLog("The keyboard map has no free key to type a character with");
            return false;
        }
        XTestFakeKeyEvent(display, unsigned(keycode), True, CurrentTime);
        XTestFakeKeyEvent(display, unsigned(keycode), False, CurrentTime);
        // Sends the events out now, so that the pause falls between characters and not before a
        // buffered batch.
        XSync(display, False);
        QThread::msleep(unsigned(pauseMs));
    }
    return true;
}

} // namespace platform
