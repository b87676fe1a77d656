/*
 * Walks both texts in step, comparing digit runs as whole numbers and anything else by character
 * code, until the first difference decides.
 */
#include "base/util/VersionCompare.h"

namespace
{

// The digit run starting at index, without leading zeros.
QStringView digitRun(const QString &text, qsizetype &index)
{
    const qsizetype start = index;
    while (index < text.size() && text[index].isDigit())
        ++index;
    qsizetype first = start;
    // The last digit always stays, so "000" becomes "0" and equals it.
    while (first + 1 < index && text[first] == QLatin1Char('0'))
        ++first;
    return QStringView(text).mid(first, index - first);
}

} // namespace

int compareVersions(const QString &left, const QString &right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            const QStringView a = digitRun(left, i);
            const QStringView b = digitRun(right, j);
            // Without leading zeros the longer run is the larger number, so no conversion is
            // needed and no run can overflow.
            if (a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0)
                return order < 0 ? -1 : 1;
            continue;
        }
        if (left[i] != right[j])
            return left[i] < right[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // Left-over text makes a version later: "1.2.0" and "1.2-beta" both come after "1.2".
    if (i < left.size())
        return 1;
    if (j < right.size())
        return -1;
    return 0;
}
