/*
 * Converts between hexadecimal text, 64-bit numbers and bytes, without any stored state. Numbers
 * and bytes meet in the text form: dataForDecimal writes digits and reads them back in pairs, and
 * decimalFromData turns its bytes into text and parses that. digitValue decides for every parser
 * what counts as a digit. The parsers that return an optional give none for input they refuse,
 * whereas noPrexHexStrToData puts a zero byte where a pair has no leading digit.
 */
#include "device/firmware/YSKConvert.h"

#include <algorithm>
#include <limits>

namespace
{

constexpr qsizetype kLongestDecimalText = 9;
constexpr qsizetype kLongestNumberBytes = 8;

QString withoutPrefixes(QString text)
{
    // Every occurrence goes, not just a leading one, so "0x040x00" becomes "0400".
    return text.remove(QLatin1String("0x")).remove(QLatin1String("0X"));
}

int digitValue(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The leading hexadecimal digits of text as a number; none when there is none or too many.
std::optional<quint64> leadingHexNumber(QStringView text)
{
    if (text.isEmpty() || digitValue(text.front()) < 0)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar character : text) {
        const int digit = digitValue(character);
        if (digit < 0)
            break;
        // Multiplying by 16 needs the top four bits clear, so a seventeenth significant digit
        // gives none. Leading zeros keep the value at 0 and do not count towards that limit.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::nullopt;
        value = value * 16 + static_cast<quint64>(digit);
    }
    return value;
}

} // namespace

std::optional<QString> YSKConvert::convertHexEndianToEndian(const QString &text)
{
    // Only digit pairs reverse back: pieces of other characters could join into a new "0x".
    const QString digits = withoutPrefixes(text);
    if (digits.size() % 2 != 0
        || std::any_of(digits.begin(), digits.end(), [](QChar character) { return digitValue(character) < 0; }))
        return std::nullopt;
    QString reversed;
    reversed.reserve(digits.size());
    // Walks back from the last pair. With no digits the index starts at -2 and the loop is
    // skipped, which gives an empty text.
    for (qsizetype at = digits.size() - 2; at >= 0; at -= 2)
        reversed += digits.mid(at, 2);
    return reversed;
}

std::optional<QByteArray> YSKConvert::prexHexStrToData(const QString &text)
{
    if (text.size() <= 2)
        return std::nullopt;
    const QString digits = withoutPrefixes(text);
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    // The even count checked above keeps the index of the low digit inside the text.
    for (qsizetype at = 0; at < digits.size(); at += 2) {
        const int high = digitValue(digits[at]);
        const int low = digitValue(digits[at + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

QByteArray YSKConvert::noPrexHexStrToData(const QString &text)
{
    const QString digits = QString(text).remove(QLatin1Char(' '));
    QByteArray bytes;
    // The pair "1G" gives 0x01 and "G1" gives 0x00, because reading stops at the first character
    // that is no digit.
    for (qsizetype at = 0; at + 1 < digits.size(); at += 2)
        bytes.append(static_cast<char>(leadingHexNumber(QStringView(digits).mid(at, 2)).value_or(0)));
    return bytes;
}

QString YSKConvert::noPrexHexStrFromDecimal(quint64 value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    QString text;
    // The body runs before the test so that 0 still yields one digit, which the return pads to
    // "00".
    do {
        text.prepend(QLatin1Char(kDigits[value % 16]));
        value /= 16;
    } while (value != 0 && text.size() < kLongestDecimalText);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString YSKConvert::addString(const QString &fill, qsizetype length, const QString &text)
{
    // The number of copies is the missing length, which counts on fill being one character: "0", 4
    // and "7F" give "007F".
    return length > text.size() ? fill.repeated(length - text.size()) + text : text;
}

QString YSKConvert::noPrexHexStrFromData(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex());
}

QString YSKConvert::prexHexStrFromData(QByteArrayView bytes)
{
    return QLatin1String("0x") + noPrexHexStrFromData(bytes);
}

std::optional<quint64> YSKConvert::decimalFromHexStr(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    return leadingHexNumber(withoutPrefixes(text));
}

std::optional<quint64> YSKConvert::decimalFromData(QByteArrayView bytes)
{
    // Eight bytes make 16 hexadecimal digits, the most that fit 64 bits, so the parse below cannot
    // overflow.
    if (bytes.isEmpty() || bytes.size() > kLongestNumberBytes)
        return std::nullopt;
    return decimalFromHexStr(noPrexHexStrFromData(bytes));
}

QByteArray YSKConvert::dataForDecimal(quint64 value)
{
    return noPrexHexStrToData(noPrexHexStrFromDecimal(value));
}

std::optional<QByteArray> YSKConvert::littleEndianDataFrom(QByteArrayView bytes, qsizetype location, qsizetype count)
{
    // Subtracting count from the size avoids the overflow that adding it to a huge location could
    // cause. When count exceeds the size the difference is negative and no location passes.
    if ((count != 1 && count != 2 && count != 4) || location < 0 || location > bytes.size() - count)
        return std::nullopt;
    QByteArray group = bytes.sliced(location, count).toByteArray();
    std::reverse(group.begin(), group.end());
    return group;
}

QByteArray YSKConvert::littleEndianDataFrom(QByteArrayView bytes)
{
    QByteArray joined;
    for (qsizetype location = 0; location < bytes.size(); location += 4) {
        const qsizetype count = std::min<qsizetype>(4, bytes.size() - location);
        // A tail of 3 is a count the other overload refuses, and value_or turns that into no
        // bytes: 7 bytes in, 4 out.
        joined += littleEndianDataFrom(bytes, location, count).value_or(QByteArray());
    }
    return joined;
}
