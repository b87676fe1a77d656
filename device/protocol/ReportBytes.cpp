/*
 * Works on a byte's two hexadecimal digits, either as text or as decimal digits read up to the
 * first letter.
 */
#include "device/protocol/ReportBytes.h"

namespace ReportBytes
{

QString hexText(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

int hexDigitsAsDecimal(quint8 byte)
{
    const int high = byte >> 4;
    const int low = byte & 0x0F;
    if (high > 9)
        return 0;
    if (low > 9)
        return high;
    return high * 10 + low;
}

} // namespace ReportBytes
