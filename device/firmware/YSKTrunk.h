#pragma once

#include <QByteArray>

#include <optional>

// The addresses of the firmware update in progress.
struct YSKTrunk {
    quint8 rsp_code = 0; // nothing sets or reads it
    quint32 base_addr = 0; // where the image starts in the flash, from the device's answer
    // 64 bits, so that the address after the top page of the flash does not wrap to 0.
    quint64 erase_base_addr = 0; // the next page to erase
    std::optional<QByteArray> rsp_data; // bytes 4 to 7 of the latest examined answer
    quint64 update_addr = 0; // where the next piece goes
};
