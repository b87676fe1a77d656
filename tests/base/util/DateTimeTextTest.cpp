/*
 * Checks the date and time texts against a clock and a default locale that the tests set
 * themselves. Both are put in place by scope objects before the functions are called, so the
 * expected texts can be written out in full. The interval function needs neither, as it works on
 * the two texts it is given.
 */
#include "base/util/DateTimeText.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace
{

// Sets the application's default locale for the scope.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the current default. Members are built before the
    // constructor's body runs, so this holds the old locale by the time setDefault replaces it.
    QLocale m_saved;
};

TEST(StringHelpers, DateTextsUseTheClockAndAsciiDigitsInAnyLocale)
{
    // The half second tells a cut from a rounding in the checks below.
    testsupport::ManualScheduler scheduler(QDateTime(QDate(2021, 7, 4), QTime(14, 15, 0, 500)));
    testsupport::ScopedScheduler scoped(scheduler);
    // This locale writes its own digits, so a text formatted by the default locale would not
    // match.
    ScopedLocale arabic(QLocale(QLocale::Arabic, QLocale::Egypt));

    EXPECT_EQ(rv_getCurrentDateString(), QStringLiteral("2021-07-04 14:15:00"));

    const qint64 seconds = rv_getCurrentTimeStamp().toLongLong();
    const qint64 milliseconds = rv_currentTimeStr().toLongLong();
    EXPECT_EQ(seconds, scheduler.currentDateTime().toSecsSinceEpoch());
    EXPECT_EQ(milliseconds, seconds * 1000 + 500) << "the time stamp cuts the half second off";

    // The clock moves by one millisecond.
    scheduler.advance(1);
    EXPECT_EQ(rv_currentTimeStr().toLongLong(), milliseconds + 1);
}

TEST(StringHelpers, HttpDateIsEnglishAndInGmt)
{
    // Set in UTC, so the expected hour does not depend on the time zone of the machine.
    testsupport::ManualScheduler scheduler(QDateTime(QDate(2021, 7, 4), QTime(9, 5, 0), Qt::UTC));
    testsupport::ScopedScheduler scoped(scheduler);
    // A day or month name taken from this locale would be French instead of "Sun" and "Jul".
    ScopedLocale french(QLocale(QLocale::French, QLocale::France));

    EXPECT_EQ(rv_rfc1123String(), QStringLiteral("Sun, 04 Jul 2021 09:05:00 GMT"));
}

TEST(StringHelpers, TimeIntervalIsTheSecondMinusTheFirst)
{
    // The sign follows the order of the arguments, and the date counts: 23:59:30 to 00:00:30 on
    // the next day is 60 seconds.
    const struct {
        const char *first;
        const char *second;
        double seconds;
    } cases[] = {
        { "2021-07-04 09:05:00", "2021-07-04 09:06:00", 60 },
        { "2021-07-04 09:06:00", "2021-07-04 09:05:00", -60 },
        { "2021-07-04 23:59:30", "2021-07-05 00:00:30", 60 },
        { "2021-07-04 14:15:00", "2021-07-04 14:15:00", 0 },
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(
            timeIntervalBetweenTimeString(QString::fromLatin1(c.first), QString::fromLatin1(c.second)), c.seconds)
            << c.first << " to " << c.second;
    }
}

TEST(StringHelpers, TimeIntervalOfAnUnreadableTextIsZeroWithALogLine)
{
    // Each text departs from the "2021-07-04 09:05:00" form: nothing at all, a one-digit hour
    // without seconds, a 12-hour time, a word.
    for (const char *unreadable : { "", "2021-07-04 9:05", "2021-07-04 02:15:00 PM", "yesterday" }) {
        // A new capture for each text, so that a line logged for an earlier one cannot satisfy the
        // check. Two equal times also give 0, which leaves the log line as the sign of failure.
        testsupport::StdoutCapture capture;
        EXPECT_EQ(
            timeIntervalBetweenTimeString(QString::fromLatin1(unreadable), QStringLiteral("2021-07-04 09:05:00")), 0)
            << unreadable;
        EXPECT_TRUE(capture.text().contains(QStringLiteral("One of the date strings could not be parsed.")));
    }
}

} // namespace
