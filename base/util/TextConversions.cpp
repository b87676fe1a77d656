/*
 * Independent helpers without shared changing state: some tidy recognised speech, the others turn
 * hexadecimal and binary digits into texts, numbers or bytes. Malformed digits do not make a
 * conversion fail; they are skipped, count as 0 or give a zero byte, depending on the function.
 */
#include "base/util/TextConversions.h"

#include <QtNumeric>

#include <cmath>
#include <limits>

namespace
{

// Marks and symbols a recogniser puts around speech. Not the comma or exclamation
// mark in either width: they end a sentence the user meant.
const QString SpeechTrimmingSet = QString::fromUtf8("。?？.@／：；（）¥「」＂、[]{}#%-*+=_\\|~＜＞$€^•'&()\"");

bool isTrimmed(QChar character)
{
    return SpeechTrimmingSet.contains(character);
}

} // namespace

std::optional<QString> deleteCharacters(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    // White space is not in the trimming set, so it stops both loops and goes last: "# hello. #"
    // loses its two "#" and then its blanks, but keeps the full stop. A text made only of marks
    // gives a present, empty text.
    return text.mid(begin, end - begin).trimmed();
}

std::optional<QString> jx_stringByCombineComponents(const QStringList &components, const QString &separator)
{
    if (components.isEmpty())
        return std::nullopt;
    return components.join(separator);
}

QString puncMapByPuncStr(const QString &text)
{
    return text;
}

bool punctuationComparison(const QString &text)
{
    static const QStringList marks { QStringLiteral("，"), QStringLiteral("。"), QStringLiteral("？"),
        QStringLiteral("！"), QStringLiteral(","), QStringLiteral("."), QStringLiteral("?"), QStringLiteral("!") };
    return marks.contains(text);
}

QString getBinaryByHex(const QString &text)
{
    QString binary;
    const QString digits = QStringLiteral("0123456789ABCDEF");
    for (const QChar character : text) {
        const qsizetype value = digits.indexOf(character.toUpper());
        // Padding keeps four places per digit, so 3 gives "0011". In "0x3F" the x is skipped but
        // the 0 before it counts: "000000111111".
        if (value >= 0)
            binary += QString::number(value, 2).rightJustified(4, QLatin1Char('0'));
    }
    return binary;
}

QString convertDecimalSystemFromBinarySystem(const QString &text)
{
    constexpr qint64 Largest = std::numeric_limits<qint64>::max();
    // 2^63 is exact in single precision; anything at or above it does not fit.
    constexpr float Limit = 9223372036854775808.0f;
    const qsizetype length = text.size();
    qint64 sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar character = text[i];
        const int digit
            = character >= QLatin1Char('0') && character <= QLatin1Char('9') ? character.unicode() - '0' : 0;
        // More than a speed-up: far to the left in a long text the power of two is infinite, and 0
        // times infinity is NaN, which would saturate the result for mere leading zeros.
        if (digit == 0)
            continue;
        // Each digit is weighted by its place, so "102" gives 4 + 0 + 2 = 6. A single digit times
        // a power of two is exact in single precision.
        const float term = float(digit) * std::ldexp(1.0f, int(length - 1 - i));
        // The limit is tested first because converting a larger term to qint64 would be undefined.
        // 63 ones just fit; with 64 the first term is already 2^63 and the result saturates.
        if (!(term < Limit) || qAddOverflow(sum, qint64(term), &sum))
            return QString::number(Largest);
    }
    return QString::number(sum);
}

std::optional<QByteArray> convertHexStrToData(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    qsizetype position = 0;
    qsizetype pieceLength = text.size() % 2 == 1 ? 1 : 2;
    while (position < text.size()) {
        bool isHex = false;
        const uint value = text.mid(position, pieceLength).toUInt(&isHex, 16);
        // A bad piece still takes up its byte, so those after it keep their places: "zz10" gives
        // 00 10.
        bytes.append(char(isHex ? value & 0xFF : 0));
        position += pieceLength;
        pieceLength = 2;
    }
    return bytes;
}
