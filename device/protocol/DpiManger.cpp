/*
 * Translates between the three forms of a pointer-resolution level: its name, its position in the
 * list and the raw value the mouse uses. The names come from the last sensor type passed to
 * setMouseDpiArrayWithType, while the conversions read the type from the session's mouse record on
 * each call, so the two must describe the same mouse for a position to mean the same level.
 * Setting a level checks the position against the names, converts it and passes the raw value to
 * the frame sender.
 */
#include "device/protocol/DpiManger.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/protocol/SendDataManage.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace
{

const QStringList &levelNames(qint64 sensorType)
{
    // The position in this table is the sensor type. The order within a row is part of the data
    // too, as the raw values below are matched to the names by position.
    static const QList<QStringList> names = {
        {},
        { "600", "800", "1000", "1200", "1600" },
        { "800dpi", "1200dpi", "1600dpi", "2400dpi" },
        { "600", "800", "1000", "1300", "1600" },
        { "800", "1000", "1200", "1600" },
        { "400", "600", "800", "1000", "1200", "1400", "1600" },
        { "800", "1200", "1600", "2400", "3200", "4000" },
        { "600", "800", "1000", "1200", "1600", "1800", "2400" },
        { "1600", "2000", "2400", "3200", "4000" },
        { "800", "1600", "2400", "3000" },
        { "800", "1600", "2400", "3200", "5000" },
        { "1200", "1600", "2000", "2400", "3200" },
        { "1600", "2000", "2400", "3200", "4000" },
    };
    // Entry 0 is the empty list, returned for any type outside 1 to 12.
    return sensorType > 0 && sensorType < names.size() ? names[sensorType] : names[0];
}

const QStringList kDefaultLevels { "600", "800", "1000", "1200", "1600" };

// The raw value of each level of the types whose scale is not the list position.
const QList<qint64> &levelRawValues(qint64 sensorType)
{
    static const QList<qint64> none;
    static const QList<qint64> type2 { 17, 30, 46, 62 };
    static const QList<qint64> type6 { 14, 23, 34, 45, 56, 66 };
    static const QList<qint64> type7 { 16, 21, 26, 32, 42, 48, 63 };
    static const QList<qint64> type9 { 35, 70, 104, 127 };
    static const QList<qint64> type10 { 21, 42, 63, 84, 131 };
    static const QList<qint64> type11 { 32, 42, 53, 63, 84 };
    static const QList<qint64> type12 { 16, 20, 24, 32, 40 };
    switch (sensorType) {
    case 2:
        return type2;
    case 6:
        return type6;
    case 7:
        return type7;
    case 9:
        return type9;
    case 10:
        return type10;
    case 11:
        return type11;
    case 12:
        return type12;
    default:
        return none;
    }
}

// The level whose band holds the raw value, bands starting at each lower bound in turn.
qint64 indexBelow(qint64 rawDpi, const QList<qint64> &lowerBounds)
{
    // Counts the bounds reached, which is the position as long as they ascend. With 30, 46 and 62,
    // a raw value of 40 reaches one bound and gives level 1; below 30 gives level 0.
    return std::count_if(lowerBounds.begin(), lowerBounds.end(), [rawDpi](qint64 bound) { return rawDpi >= bound; });
}

// The first level whose raw value is at least the given one, or nothing above the last.
std::optional<qint64> indexUpTo(qint64 rawDpi, const QList<qint64> &levelRaws)
{
    // With 35, 70, 104 and 127, a raw value of 50 gives position 1, since 70 is the first level
    // not below it.
    const auto level = std::find_if(levelRaws.begin(), levelRaws.end(), [rawDpi](qint64 raw) { return rawDpi <= raw; });
    if (level == levelRaws.end())
        return std::nullopt;
    return level - levelRaws.begin();
}

// The scale skips raw value 5: position 4 stays 4, position 5 becomes 6.
qint64 type5Raw(qint64 index)
{
    return index < 5 ? index : index + 1;
}

} // namespace

DpiManger &DpiManger::sharedDpiManger()
{
    return SharedInstance<DpiManger>::get();
}

DpiManger::DpiManger(RVUserInfoData &session, SendDataManage &frames)
    : m_session(session)
    , m_frames(frames)
{
}

void DpiManger::setMouseDpiArrayWithType(qint64 sensorType)
{
    // An unknown type has no names, so the earlier list stays in place.
    const QStringList &levels = levelNames(sensorType);
    if (!levels.isEmpty())
        m_dpiArray = levels;
}

QStringList DpiManger::getMouseDpiArray() const
{
    return m_dpiArray.isEmpty() ? kDefaultLevels : m_dpiArray;
}

qint64 DpiManger::getIndexWithDpiNum(qint64 rawDpi) const
{
    const qint64 type = mouseType();
    switch (type) {
    case 2:
        return indexBelow(rawDpi, { 30, 46, 62 });
    case 5:
        return rawDpi < 6 ? rawDpi : rawDpi - 1;
    case 6:
        // These bounds lie between the raw values of the type's levels, so a raw value slightly
        // off still finds its level: 34 and 38 both give position 2.
        return indexBelow(rawDpi, { 20, 30, 40, 50, 60 });
    case 7:
        return indexBelow(rawDpi, { 21, 26, 32, 42, 48, 63 });
    case 9:
    case 10:
    case 11:
        return indexUpTo(rawDpi, levelRawValues(type)).value_or(0);
    // Above its last level type 12 has no level: the raw value passes through.
    case 12:
        return indexUpTo(rawDpi, levelRawValues(type)).value_or(rawDpi);
    default:
        // For the remaining types the raw value is itself the list position.
        return rawDpi;
    }
}

qint64 DpiManger::getDpiNumWithIndex(qint64 index) const
{
    const qint64 type = mouseType();
    if (type == 5)
        return type5Raw(index);
    const QList<qint64> &levelRaws = levelRawValues(type);
    if (index >= 0 && index < levelRaws.size())
        return levelRaws[index];
    return type == 2 ? type5Raw(index) : index;
}

qint64 DpiManger::getIndexWithDpiString(const QString &name) const
{
    // The whole name must match: type 2 lists "800dpi", so "800" is not found there and gives -1.
    return getMouseDpiArray().indexOf(name);
}

QString DpiManger::getDpiStringWithDpiNum() const
{
    const QStringList levels = getMouseDpiArray();
    const qint64 index = getIndexWithDpiNum(m_session.mouseInfoItem()->dpi);
    // The range check is needed because a conversion can pass a raw value through: 41 on type 12
    // stays 41, past its five names, and gives "".
    return index >= 0 && index < levels.size() ? levels[index] : QString("");
}

void DpiManger::setDpiNumByIndex(qint64 index)
{
    const qint64 levelCount = getMouseDpiArray().size();
    // Refusing here keeps a negative position, such as the -1 of a name not found, away from the
    // unsigned conversion below. On type 11, position 2 passes and sends 53.
    if (index < 0 || index >= levelCount) {
        AppLog("Refusing DPI level %lld: the list has %lld levels", static_cast<long long>(index),
            static_cast<long long>(levelCount));
        return;
    }
    m_frames.sendDpiNum(static_cast<quint64>(getDpiNumWithIndex(index)));
}

qint64 DpiManger::mouseType() const
{
    return m_session.mouseInfoItem()->type;
}
