#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Conversions between numbers, hexadecimal texts and bytes for the firmware-update frames.
// A hexadecimal text may start with "0x" or "0X" (prefixed) or not (unprefixed). An input
// outside an operation's contract gives none instead of a guess.
class YSKConvert
{
public:
    // The 2-digit pairs in reverse order, unprefixed: "0x0400" gives "0004". None for an
    // odd digit count or a character that is no hexadecimal digit.
    static std::optional<QString> convertHexEndianToEndian(const QString &text);
    // One byte per 2-digit pair. None for a text of at most 2 characters (counted before
    // the prefix goes), an odd digit count or a character that is no hexadecimal digit.
    static std::optional<QByteArray> prexHexStrToData(const QString &text);
    // Spaces removed, one byte per complete pair; a pair is read up to its first
    // non-digit, and a last unpaired digit is dropped.
    static QByteArray noPrexHexStrToData(const QString &text);
    // Upper-case digits, most significant first, the 9 least significant at most; a single
    // digit gets a "0" in front.
    static QString noPrexHexStrFromDecimal(quint64 value);
    // text with fill repeated in front until it is length characters long.
    static QString addString(const QString &fill, qsizetype length, const QString &text);
    static QString noPrexHexStrFromData(QByteArrayView bytes);
    static QString prexHexStrFromData(QByteArrayView bytes);
    // The number the leading hexadecimal digits spell. None for a null text, a text
    // without a leading digit, or one that does not fit 64 bits.
    static std::optional<quint64> decimalFromHexStr(const QString &text);
    // The bytes as one number, first byte most significant; none for no bytes or more
    // than 8.
    static std::optional<quint64> decimalFromData(QByteArrayView bytes);
    static QByteArray dataForDecimal(quint64 value);
    // count bytes from location, reversed for 2 and 4, unchanged for 1. None for another
    // count or a range outside the bytes.
    static std::optional<QByteArray> littleEndianDataFrom(QByteArrayView bytes, qsizetype location, qsizetype count);
    // Groups of 4 from the start, each reversed; a last group of 2 is reversed, of 1 kept,
    // of 3 left out.
    static QByteArray littleEndianDataFrom(QByteArrayView bytes);
};
