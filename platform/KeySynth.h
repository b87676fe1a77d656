#pragma once

#include <QList>
#include <QString>

namespace platform
{

// Keystrokes posted into the desktop's input stream, as if typed on the keyboard.
// Keys are named by their X keysym names ("Return", "Tab", "v", "Control_L", "Left").
class KeySynth
{
public:
    struct KeyEvent {
        QString key;
        bool down = true;
        // How long the input stream waits before this event.
        int delayMs = 0;

        bool operator==(const KeyEvent &) const = default;
    };

    virtual ~KeySynth() = default;
    // False where keystrokes cannot be synthesised (no X server with XTEST, Wayland).
    virtual bool isAvailable() = 0;
    // Posts the events in order, or none at all when a key is unknown or synthesis is
    // unavailable. A key still down at the end is released, so nothing stays held.
    virtual bool post(const QList<KeyEvent> &events) = 0;
};

} // namespace platform
