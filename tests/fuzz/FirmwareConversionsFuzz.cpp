#include "device/firmware/YSKConvert.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// One input is one text (UTF-8) for every conversion that reads text, and the same bytes
// for those that read bytes. A conversion that answers must answer consistently.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    if (const std::optional<QString> reversed = YSKConvert::convertHexEndianToEndian(text)) {
        if (YSKConvert::convertHexEndianToEndian(*reversed).value_or(QString()).size() != reversed->size())
            std::abort();
    }
    if (const std::optional<QByteArray> parsed = YSKConvert::prexHexStrToData(text)) {
        // Two digits per byte: the text without its prefixes.
        QString digits = text;
        digits.remove(QLatin1String("0x")).remove(QLatin1String("0X"));
        if (YSKConvert::noPrexHexStrFromData(*parsed) != digits.toLower())
            std::abort();
    }
    YSKConvert::noPrexHexStrToData(text);
    YSKConvert::decimalFromHexStr(text);
    YSKConvert::addString(text.left(4), qsizetype(size % 64), text);

    if (const std::optional<quint64> number = YSKConvert::decimalFromData(bytes)) {
        if (bytes.size() > 8)
            std::abort();
        const QString digits = YSKConvert::noPrexHexStrFromDecimal(*number);
        if (digits.size() > 9 || digits.size() < 2)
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
