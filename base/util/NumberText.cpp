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
    const qint64 value = trimmed.left(end).toLongLong(&fits);
    return fits ? std::optional<qint64>(value) : std::nullopt;
}
