#pragma once

#include <QtGlobal>

// The key table of byte 5 of a key report: the code key dispatch receives and what the
// press or release does to the device audio path.
struct DeviceKeyEventCode {
    enum class AudioEffect {
        None,
        Start, // clears the last-packet flag
        Stop, // sets it and drops the pending PCM
    };

    qint64 code = 0; // 0: not a key of the table
    AudioEffect audioEffect = AudioEffect::None;
    const char *logLine = nullptr; // an extra log line for a few keys

    // Byte 0x21 is key code 21; the table's texts are all decimal, so the byte decides.
    static DeviceKeyEventCode fromByte(quint8 byte);
};
