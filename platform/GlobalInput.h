#pragma once

#include <QPoint>
#include <Qt>

#include <functional>

namespace platform
{

enum class InputEventType { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion };

// One keyboard or pointer event of the whole desktop session, whichever window it went to.
struct InputEvent {
    InputEventType type = InputEventType::Motion;
    // Key events: the key's unshifted symbol as a Qt::Key (Qt::Key_unknown when it has none).
    int key = 0;
    // Button events.
    Qt::MouseButton button = Qt::NoButton;
    // Pointer events: the pointer on the screen, in the screen's own pixels.
    QPoint position;
    Qt::KeyboardModifiers modifiers;
    // Pointer events: the buttons held just before the event.
    Qt::MouseButtons buttons;
};

// Watches the keyboard and the pointer of the whole session. Listeners are called on the
// main thread. Pointer events over the application's own windows are not reported (they
// reach those windows as usual); key events are, wherever the focus is.
class GlobalInput
{
public:
    // The kinds of event a listener wants.
    enum Kind : unsigned { Keys = 1, Buttons = 2, Motion = 4 };
    using Listener = std::function<void(const InputEvent &)>;

    virtual ~GlobalInput() = default;

    // An identifier for removeListener, or 0 when the session's input cannot be watched
    // here (the log says why, once).
    virtual int addListener(unsigned kinds, Listener listener) = 0;
    // Safe from inside a listener.
    virtual void removeListener(int id) = 0;
    // Keeps the chord from reaching the focused application; listeners still see it.
    virtual bool grabKey(int key, Qt::KeyboardModifiers modifiers) = 0;
    virtual void ungrabKey(int key, Qt::KeyboardModifiers modifiers) = 0;
};

} // namespace platform
