#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One answer of the firmware loader, read as the loader writes it: byte 0 the status (0 for
// success, 1 for failure), byte 1 the operation code of the command it answers, bytes 4 to 7
// a 32-bit field, least significant byte first: the flash base address in the answer to the
// base-address command, the page or piece address that an erase or a write named.
struct OtaAnswer {
    static constexpr quint8 Success = 0x00;

    // None for an answer shorter than 8 bytes.
    static std::optional<OtaAnswer> read(QByteArrayView bytes);

    quint8 status = Success;
    quint8 operation = 0;
    QByteArray field; // bytes 4 to 7 as they came
    quint32 fieldValue() const;
};

// The command that waits for its answer: its operation, and the address an answer must
// repeat (erase and write).
struct OtaAwaitedAnswer {
    // The command that frame carries.
    static OtaAwaitedAnswer of(QByteArrayView frame);

    bool isAnsweredBy(const OtaAnswer &answer) const;

    quint8 operation = 0;
    std::optional<quint32> address;
};
