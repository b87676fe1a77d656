#pragma once

#include "platform/KeySynth.h"

#include <QStringList>

#include <optional>

// Keys pressed together: modifiers held around one or more keys. Written in the settings
// as names joined by "+": "Alt+Left", "Super+d", "Shift+Alt+z+x".
// Modifiers are Shift, Control (or Ctrl), Alt and Super; keys are X keysym names.
struct KeyChord {
    QStringList modifiers; // keysym names of the modifier keys ("Control_L")
    QStringList keys;

    // No chord for an empty text, an empty name or a chord without a key.
    static std::optional<KeyChord> fromText(const QString &text);

    // Modifiers down, keys down, keys up in the same order after holdMs, modifiers up in
    // reverse: every key pressed is released.
    QList<platform::KeySynth::KeyEvent> events(int holdMs = 0) const;
};
