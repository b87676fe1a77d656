/*
 * Builds the byte arrays of the mouse commands and sends nothing itself. Each public function
 * chooses a command code and its arguments, and one helper puts the header in front, so the
 * framing is decided in a single place.
 */
#include "device/protocol/DeviceCommandFrame.h"

#include <initializer_list>

namespace DeviceCommandFrame
{

namespace
{

constexpr char kFrameStart = 0x0A;

// The second byte is the number of arguments plus two: setDpi(17) gives 0A 03 22 11.
QByteArray frame(Command command, std::initializer_list<quint8> arguments)
{
    QByteArray bytes;
    bytes.reserve(3 + static_cast<qsizetype>(arguments.size()));
    bytes.append(kFrameStart);
    bytes.append(static_cast<char>(2 + arguments.size()));
    bytes.append(static_cast<char>(command));
    for (const quint8 argument : arguments)
        bytes.append(static_cast<char>(argument));
    return bytes;
}

} // namespace

QByteArray getInfo()
{
    return frame(DeviceCmdGetInfo, { 0x00, 0x00 });
}

QByteArray getCode()
{
    return frame(DeviceCmdGetCode, { 0x00 });
}

QByteArray setDpi(quint64 rawDpi)
{
    return frame(DeviceCmdSetDpi, { static_cast<quint8>(rawDpi) });
}

QByteArray setUrlState(qint64 state)
{
    return frame(DeviceCmdSetUrlState, { static_cast<quint8>(state) });
}

QByteArray controlV()
{
    // The modifier comes first, then the key; the other key commands pass 0x00 for no modifier.
    return frame(DeviceCmdKeyboardKey, { kLeftControl, kUsageV });
}

// Return and Backspace carry a further byte 03 that the mouse expects.
QByteArray enter()
{
    return frame(DeviceCmdKeyboardKey, { 0x00, kUsageReturn, 0x03 });
}

QByteArray backspace()
{
    return frame(DeviceCmdKeyboardKey, { 0x00, kUsageBackspace, 0x03 });
}

} // namespace DeviceCommandFrame
