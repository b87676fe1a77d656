#pragma once

#include <QString>

// Time stamps and date texts, all read from Scheduler::shared()'s clock.
// The local form is "yyyy-MM-dd HH:mm:ss" in the system's time zone, always with ASCII
// digits and a 24-hour clock, whatever the user's locale.

// Unix time in whole seconds, the fraction cut off.
QString rv_getCurrentTimeStamp();
// Unix time in whole milliseconds.
QString rv_currentTimeStr();
// The current time in the local form.
QString rv_getCurrentDateString();
// Seconds from the first local-form time to the second (negative when the second is
// earlier); 0, with a log line, when either does not parse.
double timeIntervalBetweenTimeString(const QString &first, const QString &second);
// The current time as an HTTP date (RFC 1123), for example "Sun, 04 Jul 2021 09:05:00 GMT".
QString rv_rfc1123String();
