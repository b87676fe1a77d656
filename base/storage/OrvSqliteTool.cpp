#include "base/storage/OrvSqliteTool.h"

#include <QRandomGenerator>

#include <algorithm>

qint32 OrvSqliteTool::getRandomNumber(qint32 from, qint32 to)
{
    // 64-bit bounds: the range of every 32-bit value has 2^32 members, which no 32-bit count holds.
    const qint64 lowest = std::min(from, to);
    const qint64 highest = std::max(from, to);
    return qint32(QRandomGenerator::global()->bounded(lowest, highest + 1));
}
