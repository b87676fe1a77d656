#include "device/firmware/YSKConvert.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One input is one text (UTF-8) for every conversion that reads text, and the same bytes
// for those that read bytes. A conversion that answers must answer consistently, and its
// reverse must give back what it read.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    QString digits = text;
    digits.remove(QLatin1String("0x")).remove(QLatin1String("0X"));

    if (const std::optional<QString> reversed = YSKConvert::convertHexEndianToEndian(text)) {
        if (YSKConvert::convertHexEndianToEndian(*reversed) != digits)
            std::abort();
    }
    if (const std::optional<QByteArray> parsed = YSKConvert::prexHexStrToData(text)) {
        // Two digits per byte: the text without its prefixes.
        if (YSKConvert::noPrexHexStrFromData(*parsed) != digits.toLower())
            std::abort();
    }
    YSKConvert::noPrexHexStrToData(text);
    YSKConvert::decimalFromHexStr(text);
    YSKConvert::addString(text.left(4), qsizetype(size % 64), text);

    if (const std::optional<quint64> number = YSKConvert::decimalFromData(bytes)) {
        if (bytes.size() > 8)
            std::abort();
        const QString numberDigits = YSKConvert::noPrexHexStrFromDecimal(*number);
        if (numberDigits.size() > 9 || numberDigits.size() < 2)
            std::abort();
        // The text keeps the 9 least significant digits.
        if (YSKConvert::decimalFromHexStr(numberDigits) != (*number & 0xFFFFFFFFFull))
            std::abort();
    }
    YSKConvert::dataForDecimal(size * 0x9E3779B97F4A7C15ull);
    YSKConvert::littleEndianDataFrom(bytes);
    if (size >= 2) {
        const qsizetype location = qsizetype(data[0]) - 8;
        const qsizetype count = qsizetype(data[1] % 6);
        if (const std::optional<QByteArray> group = YSKConvert::littleEndianDataFrom(bytes, location, count)) {
            if (group->size() != count || location < 0 || location + count > bytes.size())
                std::abort();
        }
    }
    return 0;
}
