/*
 * Translates Mac key codes through a table, and modifier flags by testing their bits, into X
 * keysym names that RVKeyboardEventManager joins into a KeyChord.
 */
#include "device/input/MacKeyCode.h"

#include <QHash>

namespace MacKeyCode
{

QString keysymName(unsigned short keyCode)
{
    // The Mac "delete" key sits where Backspace is and deletes backwards.
    static const QHash<unsigned short, QString> keysyms {
        { Z, QStringLiteral("z") },
        { X, QStringLiteral("x") },
        { V, QStringLiteral("v") },
        { Q, QStringLiteral("q") },
        { Return, QStringLiteral("Return") },
        { Tab, QStringLiteral("Tab") },
        { Delete, QStringLiteral("BackSpace") },
        { Command, QStringLiteral("Control_L") },
        { F11, QStringLiteral("F11") },
        { Left, QStringLiteral("Left") },
        { Up, QStringLiteral("Up") },
    };
    // A code missing from the table gives an empty string, which the keyboard manager checks
    // before it types.
    return keysyms.value(keyCode);
}

} // namespace MacKeyCode

namespace MacKeyFlag
{

QStringList modifierKeys(quint64 flags)
{
    QStringList keys;
    // One test covers both flags, so Control and Command together still press Control_L once.
    if (flags & (Control | Command))
        keys << QStringLiteral("Control_L");
    if (flags & Option)
        keys << QStringLiteral("Alt_L");
    if (flags & Shift)
        keys << QStringLiteral("Shift_L");
    // NonCoalesced matches none of the tests and adds no key.
    return keys;
}

} // namespace MacKeyFlag
