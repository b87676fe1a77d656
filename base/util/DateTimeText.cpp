#include "base/util/DateTimeText.h"

#include "base/util/AppLog.h"
#include "base/util/Scheduler.h"

#include <QDateTime>
#include <QLocale>

namespace
{

const QString LocalForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime now()
{
    return Scheduler::shared().currentDateTime();
}

} // namespace

QString rv_getCurrentTimeStamp()
{
    return QString::number(now().toSecsSinceEpoch());
}

QString rv_currentTimeStr()
{
    return QString::number(now().toMSecsSinceEpoch());
}

QString rv_getCurrentDateString()
{
    // The C locale: a user locale could bring other digits or a 12-hour clock into file
    // names and into texts that timeIntervalBetweenTimeString reads back.
    return QLocale::c().toString(now().toLocalTime(), LocalForm);
}

double timeIntervalBetweenTimeString(const QString &first, const QString &second)
{
    const QDateTime from = QLocale::c().toDateTime(first, LocalForm);
    const QDateTime to = QLocale::c().toDateTime(second, LocalForm);
    if (!from.isValid() || !to.isValid()) {
        AppLog("One of the date strings could not be parsed.");
        return 0;
    }
    return from.msecsTo(to) / 1000.0;
}

QString rv_rfc1123String()
{
    return QLocale::c().toString(now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}
