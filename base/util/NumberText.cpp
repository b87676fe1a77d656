/*
 * Strict building blocks for reading numbers out of texts and doubles. A value that does not fit
 * in qint64 gives no value rather than a clamped or wrapped one, so callers choose their own
 * fallback.
 */
#include "base/util/NumberText.h"

std::optional<qint64> leadingInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    const qsizetype digitsStart = end;
    while (end < trimmed.size() && trimmed[end] >= QLatin1Char('0') && trimmed[end] <= QLatin1Char('9'))
        ++end;
    if (end == digitsStart)
        return std::nullopt;
    bool fits = false;
    // The run is known to hold digits, so this fails only on range: "9223372036854775808" is one
    // too many and gives nothing.
    const qint64 value = trimmed.left(end).toLongLong(&fits);
    return fits ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<qint64> integerPart(double value)
{
    // 2^63 is exact as a double; a NaN fails both comparisons.
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    // The upper bound is exclusive because -2^63 fits in qint64 and 2^63 does not.
    if (!(value >= -kTwoToThe63 && value < kTwoToThe63))
        return std::nullopt;
    return qint64(value);
}

bool truthValue(const QString &text)
{
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    if (at < text.size() && (text[at] == QLatin1Char('-') || text[at] == QLatin1Char('+')))
        ++at;
    // "007" stops at the 7 and is true, "0.5" stops at the point and is false, and "000" runs to
    // the end and is false.
    while (at < text.size() && text[at] == QLatin1Char('0'))
        ++at;
    if (at == text.size())
        return false;
    const QChar first = text[at];
    return QStringLiteral("YyTt123456789").contains(first);
}
