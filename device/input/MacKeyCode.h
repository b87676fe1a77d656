#pragma once

#include <QString>
#include <QStringList>

// The Mac virtual key codes and event flags that key actions are described in, and what
// they type here.
namespace MacKeyCode
{

constexpr unsigned short Z = 6;
constexpr unsigned short X = 7;
constexpr unsigned short V = 9;
constexpr unsigned short Q = 12;
constexpr unsigned short Return = 36;
constexpr unsigned short Tab = 48;
constexpr unsigned short Delete = 51;
constexpr unsigned short Command = 55;
constexpr unsigned short F11 = 103;
constexpr unsigned short Left = 123;
constexpr unsigned short Up = 126;

// The X keysym of the key; empty for a code without a key here.
QString keysymName(unsigned short keyCode);

} // namespace MacKeyCode

namespace MacKeyFlag
{

constexpr quint64 Shift = 0x20000;
constexpr quint64 Control = 0x40000;
constexpr quint64 Option = 0x80000;
constexpr quint64 Command = 0x100000;
constexpr quint64 NonCoalesced = 0x100;

// The modifier keys (keysym names) that the flags hold down here. Command becomes
// Control, the modifier of Linux shortcuts (Command+V pastes as Control+V).
QStringList modifierKeys(quint64 flags);

} // namespace MacKeyFlag
