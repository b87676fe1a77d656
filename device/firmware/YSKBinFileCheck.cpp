/*
 * Runs a table-driven check over the image bytes, starting from 0 and with no final inversion,
 * then logs the result in little-endian byte order and returns it.
 */
#include "device/firmware/YSKBinFileCheck.h"

#include "base/util/AppLog.h"

#include <QByteArray>
#include <QtEndian>

#include <array>

namespace
{

constexpr qsizetype kUncheckedHead = 256;

constexpr std::array<quint32, 256> reflectedCrc32Table()
{
    std::array<quint32, 256> table {};
    for (quint32 entry = 0; entry < table.size(); ++entry) {
        quint32 value = entry;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[entry] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = reflectedCrc32Table();

} // namespace

quint32 YSKBinFileCheck::crc32ForBinFile(QByteArrayView image)
{
    quint32 value = 0;
    for (qsizetype at = kUncheckedHead; at < image.size(); ++at) {
        // The device divides the value as a signed number, truncating toward zero.
        const qint32 quotient = static_cast<qint32>(value) / 256;
        // Up to 0x7FFFFFFF the division equals a right shift by 8. Above that they differ:
        // 0xFFFFFFFF is -1 as a signed number and gives quotient 0, where a shift would give 0xFF
        // in the low byte.
        const quint32 index = (static_cast<quint32>(quotient) ^ static_cast<quint8>(image[at])) & 0xFF;
        value = kTable[index] ^ (value << 8);
    }
    // The log shows the bytes in memory order, so 0x12345678 appears as 78563412.
    QByteArray leastSignificantFirst(sizeof(value), '\0');
    qToLittleEndian(value, leastSignificantFirst.data());
    AppLog("===== CRC code = <%s>====", leastSignificantFirst.toHex().constData());
    return value;
}
