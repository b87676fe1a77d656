#pragma once

#include <QByteArray>

// The commands to the mouse, the same on both links: 0x0A (on USB also the output report
// identifier 10), the number of bytes that follow it, the command code, its arguments.
namespace DeviceCommandFrame
{

enum Command : quint8 {
    DeviceCmdGetInfo = 0xA0,
    DeviceCmdGetCode = 0x27,
    DeviceCmdSetDpi = 0x22,
    DeviceCmdSetUrlState = 0x23,
    DeviceCmdKeyboardKey = 0xA1,
};

// Keyboard modifier bits and usage identifiers of the USB HID keyboard page.
inline constexpr quint8 kLeftControl = 0x01;
inline constexpr quint8 kUsageV = 0x19;
inline constexpr quint8 kUsageReturn = 0x28;
inline constexpr quint8 kUsageBackspace = 0x2A;

QByteArray getInfo();
QByteArray getCode();
// Only the low byte of the argument enters the frame.
QByteArray setDpi(quint64 rawDpi);
QByteArray setUrlState(qint64 state);
// Paste: Control+V, which pastes on Linux desktops (the GUI key opens menus there).
QByteArray controlV();
QByteArray enter();
QByteArray backspace();

} // namespace DeviceCommandFrame
