#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One answer of the firmware loader, read as the loader writes it: byte 0 the status (1 for
// failure, any other value for success); bytes 4 to 7 the flash base address, least
// significant byte first, in the answer to the base-address command. Bytes 1 to 3 and
// anything after byte 7 are not read: an answer names neither the command nor the address it
// answers.
struct OtaAnswer {
    static constexpr quint8 Failure = 0x01;

    // None for an answer shorter than 8 bytes.
    static std::optional<OtaAnswer> read(QByteArrayView bytes);

    bool failed() const { return status == Failure; }

    quint8 status = 0;
    QByteArray field; // bytes 4 to 7 as they came
};
