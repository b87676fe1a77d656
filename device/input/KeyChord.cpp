/*
 * Turns a chord written as text into keysym names, and those into press and release events for the
 * key synthesiser. fromText sorts the names into modifiers and keys, and events nests the keys
 * inside the modifiers.
 */
#include "device/input/KeyChord.h"

#include <QHash>

namespace
{

QString modifierKey(const QString &name)
{
    static const QHash<QString, QString> modifiers {
        { QStringLiteral("Shift"), QStringLiteral("Shift_L") },
        { QStringLiteral("Control"), QStringLiteral("Control_L") },
        { QStringLiteral("Ctrl"), QStringLiteral("Control_L") },
        { QStringLiteral("Alt"), QStringLiteral("Alt_L") },
        { QStringLiteral("Super"), QStringLiteral("Super_L") },
    };
    // An unknown name gives an empty string, by which fromText tells a key from a modifier. Case
    // matters: "shift" counts as a key.
    return modifiers.value(name);
}

} // namespace

std::optional<KeyChord> KeyChord::fromText(const QString &text)
{
    KeyChord chord;
    // Splitting an empty text still gives one empty part, so it fails the same check as "Alt++".
    for (const QString &part : text.split(QLatin1Char('+'))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            return std::nullopt;
        const QString modifier = modifierKey(name);
        if (!modifier.isEmpty())
            chord.modifiers << modifier;
        else
            chord.keys << name;
    }
    if (chord.keys.isEmpty())
        return std::nullopt;
    return chord;
}

QList<platform::KeySynth::KeyEvent> KeyChord::events(int holdMs) const
{
    QList<platform::KeySynth::KeyEvent> events;
    for (const QString &modifier : modifiers)
        events.append({ modifier, true });
    for (const QString &key : keys)
        events.append({ key, true });
    // Only the first release carries the hold time, so the wait does not grow with the number of
    // keys.
    for (qsizetype i = 0; i < keys.size(); ++i)
        events.append({ keys[i], false, i == 0 ? holdMs : 0 });
    for (auto modifier = modifiers.crbegin(); modifier != modifiers.crend(); ++modifier)
        events.append({ *modifier, false });
    return events;
}
