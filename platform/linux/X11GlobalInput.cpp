/*
 * Feeds key, button and motion events of the X session to listeners and holds key chords. connect
 * sets up the control connection and the keyboard map on first need; addListener then has
 * updateRecording start a recording that covers the wanted kinds. Events come in through
 * readRecorded, Xlib calls recorded from there, and handleRecordedEvent translates, filters and
 * delivers them. Grabs take a separate path over the control connection. Both paths share m_keys:
 * it names recorded keys and finds the keycode to grab.
 */
#include "platform/linux/X11GlobalInput.h"

#include "base/util/AppLog.h"
#include "platform/linux/OwnWindows.h"
#include "platform/linux/X11RootStacking.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

namespace platform
{

namespace
{

int qtKeyOf(KeySym keysym)
{
    // Must precede the ASCII range, which contains the small letters: XK_c is two past XK_a and
    // becomes Key_A + 2, which is Key_C, as Qt numbers letters by their capitals.
    if (keysym >= XK_a && keysym <= XK_z)
        return Qt::Key_A + int(keysym - XK_a);
    // Qt numbers the other printable ASCII keys as ASCII does.
    if (keysym >= XK_space && keysym <= XK_asciitilde)
        return int(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F35)
        return Qt::Key_F1 + int(keysym - XK_F1);
    switch (keysym) {
    case XK_Escape:
        return Qt::Key_Escape;
    case XK_Return:
        return Qt::Key_Return;
    case XK_Tab:
        return Qt::Key_Tab;
    case XK_BackSpace:
        return Qt::Key_Backspace;
    case XK_Delete:
        return Qt::Key_Delete;
    case XK_Shift_L:
    case XK_Shift_R:
        return Qt::Key_Shift;
    case XK_Control_L:
    case XK_Control_R:
        return Qt::Key_Control;
    case XK_Alt_L:
    case XK_Alt_R:
        return Qt::Key_Alt;
    case XK_Super_L:
    case XK_Super_R:
        return Qt::Key_Meta;
    default:
        return Qt::Key_unknown;
    }
}

// Mod1 is taken for Alt and Mod4 for Meta. xModifiersOf has to mirror this mapping, or a grabbed
// chord would be reported with other modifiers than it was asked for.
Qt::KeyboardModifiers qtModifiersOf(unsigned state)
{
    Qt::KeyboardModifiers modifiers;
    if (state & ShiftMask)
        modifiers |= Qt::ShiftModifier;
    if (state & ControlMask)
        modifiers |= Qt::ControlModifier;
    if (state & Mod1Mask)
        modifiers |= Qt::AltModifier;
    if (state & Mod4Mask)
        modifiers |= Qt::MetaModifier;
    return modifiers;
}

unsigned xModifiersOf(Qt::KeyboardModifiers modifiers)
{
    unsigned state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        state |= ControlMask;
    if (modifiers & Qt::AltModifier)
        state |= Mod1Mask;
    if (modifiers & Qt::MetaModifier)
        state |= Mod4Mask;
    return state;
}

// The wheel's "buttons" (4 to 7) are no presses.
Qt::MouseButton qtButtonOf(unsigned button)
{
    switch (button) {
    case Button1:
        return Qt::LeftButton;
    case Button2:
        return Qt::MiddleButton;
    case Button3:
        return Qt::RightButton;
    case 8:
        return Qt::BackButton;
    case 9:
        return Qt::ForwardButton;
    default:
        return Qt::NoButton;
    }
}

// The X state has bits for buttons 1 to 5, and 4 and 5 are the wheel, so held back and forward
// buttons do not show here.
Qt::MouseButtons qtButtonsOf(unsigned state)
{
    Qt::MouseButtons buttons;
    if (state & Button1Mask)
        buttons |= Qt::LeftButton;
    if (state & Button2Mask)
        buttons |= Qt::MiddleButton;
    if (state & Button3Mask)
        buttons |= Qt::RightButton;
    return buttons;
}

void recorded(XPointer closure, XRecordInterceptData *data)
{
    // data_len counts units of four bytes: a 32-byte event comes as 8. Start and end notices of
    // the recording have other categories and carry no event.
    if (data->category == XRecordFromServer)
        reinterpret_cast<X11GlobalInput *>(closure)->handleRecordedEvent(data->data, std::size_t(data->data_len) * 4);
    XRecordFreeData(data);
}

// The device event types a recording covers for the kinds: one range from the first to the last.
std::pair<unsigned char, unsigned char> eventRange(unsigned kinds)
{
    // Keys with Motion gives KeyPress to MotionNotify, which takes in the buttons between them;
    // handleRecordedEvent drops those. kinds must not be 0, as the range would then run backwards.
    const unsigned char first = (kinds & GlobalInput::Keys) ? KeyPress
        : (kinds & GlobalInput::Buttons)                    ? ButtonPress
                                                            : MotionNotify;
    const unsigned char last = (kinds & GlobalInput::Motion) ? MotionNotify
        : (kinds & GlobalInput::Buttons)                     ? ButtonRelease
                                                             : KeyRelease;
    return { first, last };
}

// A grab must hold whether Caps Lock or Num Lock is on.
constexpr unsigned lockVariants[] = { 0, LockMask, Mod2Mask, LockMask | Mod2Mask };

} // namespace

X11GlobalInput::X11GlobalInput(bool waylandSession)
    : m_waylandSession(waylandSession)
{
}

X11GlobalInput::~X11GlobalInput()
{
    stopRecording();
    if (m_connected) {
        for (const Grab &grab : m_grabs)
            setGrab(grab, false);
    }
}

void X11GlobalInput::reportUnavailable(const char *reason)
{
    if (m_reported)
        return;
    m_reported = true;
    AppLog("The keyboard and the pointer of the session cannot be watched: %s", reason);
}

bool X11GlobalInput::connect()
{
    if (m_connected)
        return true;
    if (m_waylandSession) {
        reportUnavailable("a Wayland session shows no application the input of the others");
        return false;
    }
    Display *control = m_control.display();
    if (!control) {
        reportUnavailable("no X server");
        return false;
    }
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        reportUnavailable("the X server has no RECORD extension");
        return false;
    }
    // Grabs and recorded events both look keys up in the map, so it is filled before the
    // connection counts as ready.
    loadKeyboardMap();
    m_controlNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(control), QSocketNotifier::Read);
    QObject::connect(
        m_controlNotifier.get(), &QSocketNotifier::activated, m_controlNotifier.get(), [this] { readControlEvents(); });
    m_connected = true;
    return true;
}

void X11GlobalInput::loadKeyboardMap()
{
    Display *control = m_control.display();
    int minKeycode = 0;
    int maxKeycode = 0;
    XDisplayKeycodes(control, &minKeycode, &maxKeycode);
    m_keys.fill(Qt::Key_unknown);
    // Group 0, level 0 is the key without Shift, so on a US layout the key for 1 and ! is Key_1
    // whatever modifiers are held.
    for (int keycode = minKeycode; keycode <= maxKeycode && keycode < int(m_keys.size()); ++keycode)
        m_keys[std::size_t(keycode)] = qtKeyOf(XkbKeycodeToKeysym(control, KeyCode(keycode), 0, 0));
}

int X11GlobalInput::addListener(unsigned kinds, Listener listener)
{
    if (!connect())
        return 0;
    const int id = m_listeners.add(kinds, std::move(listener));
    updateRecording();
    if (m_context == 0) {
        m_listeners.remove(id);
        return 0;
    }
    return id;
}

// A listener may call this from inside its own delivery, while Xlib still reads from m_data;
// closing that connection there would pull it away under XRecordProcessReplies. The update is
// queued instead, with m_deferred as its context, so it is dropped if this object is destroyed
// first.
void X11GlobalInput::removeListener(int id)
{
    m_listeners.remove(id);
    if (m_handling) {
        // The recording cannot be changed from inside its own callback.
        QMetaObject::invokeMethod(
            &m_deferred, [this] { updateRecording(); }, Qt::QueuedConnection);
        return;
    }
    updateRecording();
}

void X11GlobalInput::updateRecording()
{
    const unsigned wanted = m_listeners.wantedKinds();
    if (wanted == m_recordedKinds && (wanted == 0 || m_context != 0))
        return;
    stopRecording();
    if (wanted == 0)
        return;
    Display *control = m_control.display();
    m_data = XOpenDisplay(nullptr);
    if (!m_data) {
        AppLog("The session's input cannot be recorded: no second connection to the X server");
        return;
    }
    XRecordRange *range = XRecordAllocRange();
    if (!range) {
        stopRecording();
        return;
    }
    const auto [first, last] = eventRange(wanted);
    range->device_events.first = first;
    range->device_events.last = last;
    XRecordClientSpec clients = XRecordAllClients;
    X11ErrorTrap trap(control);
    m_context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    // caughtError waits for the server, so the context exists there before the other connection
    // asks to enable it.
    if (m_context == 0 || trap.caughtError()) {
        AppLog("The X server refused to record the session's input");
        m_context = 0;
        stopRecording();
        return;
    }
    // The data connection is the recording's alone from here on: no other request on it.
    if (!XRecordEnableContextAsync(m_data, m_context, recorded, reinterpret_cast<XPointer>(this))) {
        AppLog("The X server refused to record the session's input");
        stopRecording();
        return;
    }
    XFlush(m_data);
    m_recordedKinds = wanted;
    m_dataNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_data), QSocketNotifier::Read);
    QObject::connect(
        m_dataNotifier.get(), &QSocketNotifier::activated, m_dataNotifier.get(), [this] { readRecorded(); });
    // The sync in the trap may have moved control events into Xlib's queue, where they no longer
    // wake the socket notifier.
    readControlEvents();
}

void X11GlobalInput::stopRecording()
{
    // The notifier goes first, as it watches the socket that XCloseDisplay closes. The context is
    // ended over the control connection because the data connection is given up to the recording.
    // This works on a half-built recording too, which updateRecording relies on when a step fails.
    m_dataNotifier.reset();
    if (m_context != 0) {
        Display *control = m_control.display();
        XRecordDisableContext(control, m_context);
        XRecordFreeContext(control, m_context);
        XSync(control, False);
        m_context = 0;
    }
    if (m_data) {
        XCloseDisplay(m_data);
        m_data = nullptr;
    }
    m_recordedKinds = 0;
}

void X11GlobalInput::readRecorded()
{
    m_handling = true;
    XRecordProcessReplies(m_data);
    m_handling = false;
}

void X11GlobalInput::readControlEvents()
{
    Display *control = m_control.display();
    // The grabbed keys arrive here; they are seen through the recording already.
    while (XPending(control) > 0) {
        XEvent event;
        XNextEvent(control, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            loadKeyboardMap();
        }
    }
}

void X11GlobalInput::handleRecordedEvent(const unsigned char *data, std::size_t length)
{
    xEvent event;
    if (length < sizeof(event))
        return;
    std::memcpy(&event, data, sizeof(event));
    // The top bit marks an event sent by a client; without it 0x82 reads as 2, KeyPress.
    const unsigned char type = event.u.u.type & 0x7f;
    InputEvent input;
    switch (type) {
    case KeyPress:
    case KeyRelease:
        input.type = type == KeyPress ? InputEventType::KeyDown : InputEventType::KeyUp;
        // The detail is one byte, so it stays inside the 256 entries. A key without a Qt
        // counterpart is delivered as Key_unknown.
        input.key = m_keys[event.u.u.detail];
        break;
    case ButtonPress:
    case ButtonRelease:
        input.type = type == ButtonPress ? InputEventType::ButtonDown : InputEventType::ButtonUp;
        input.button = qtButtonOf(event.u.u.detail);
        if (input.button == Qt::NoButton)
            return;
        break;
    case MotionNotify:
        input.type = InputEventType::Motion;
        break;
    default:
        return;
    }
    const unsigned kind = GlobalInputListeners::kindOf(input.type);
    if (!(m_recordedKinds & kind))
        return;
    // X gives the state from just before the event: pressing Shift alone arrives without
    // ShiftModifier, releasing it arrives with it. The held buttons below behave alike.
    input.modifiers = qtModifiersOf(event.u.keyButtonPointer.state);
    // Pointer events are dropped where OwnWindows claims the position; key events skip this check.
    // The stacking is set up here, so listeners for keys alone cause no tracking of windows.
    if (kind != Keys) {
        input.position = QPoint(event.u.keyButtonPointer.rootX, event.u.keyButtonPointer.rootY);
        input.buttons = qtButtonsOf(event.u.keyButtonPointer.state);
        if (!m_stacking)
            m_stacking = std::make_unique<X11RootStacking>();
        if (OwnWindows::contain(input.position, *m_stacking))
            return;
    }
    m_listeners.deliver(input);
}

bool X11GlobalInput::setGrab(const Grab &grab, bool on)
{
    Display *control = m_control.display();
    const auto keycode = std::find(m_keys.begin(), m_keys.end(), grab.key);
    if (keycode == m_keys.end())
        return false;
    const Window root = DefaultRootWindow(control);
    const unsigned modifiers = xModifiersOf(grab.modifiers);
    X11ErrorTrap trap(control);
    // X matches a grab's modifiers exactly, so Ctrl+K takes four grabs: ControlMask alone, with
    // LockMask, with Mod2Mask and with both.
    for (const unsigned lock : lockVariants) {
        const int code = int(keycode - m_keys.begin());
        if (on)
            XGrabKey(control, code, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
        else
            XUngrabKey(control, code, modifiers | lock, root);
    }
    // A refused grab shows up as an asynchronous error, hence the wait; one refusal out of the
    // four fails the whole chord.
    return !trap.caughtError();
}

bool X11GlobalInput::grabKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!connect())
        return false;
    const Grab grab { key, modifiers };
    if (!setGrab(grab, true)) {
        // Another application holds the chord: it reaches that application as before.
        AppLog("A key chord of ours is taken by another application; it is watched, not held");
        // Some of the four variants may have been granted although another was refused; they are
        // given back.
        setGrab(grab, false);
        return false;
    }
    m_grabs.push_back(grab);
    // setGrab has waited for the server, which may have left events in Xlib's queue with nothing
    // more coming on the socket.
    readControlEvents();
    return true;
}

void X11GlobalInput::ungrabKey(int key, Qt::KeyboardModifiers modifiers)
{
    const auto grab = std::find_if(
        m_grabs.begin(), m_grabs.end(), [&](const Grab &g) { return g.key == key && g.modifiers == modifiers; });
    if (grab == m_grabs.end())
        return;
    setGrab(*grab, false);
    m_grabs.erase(grab);
    readControlEvents();
}

} // namespace platform
