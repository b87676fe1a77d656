#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <optional>

class NotificationCenter;
class RVHttpRequestManager;
class Scheduler;
class ServiceSettings;

// Compares the computer's clock with the "Date" header of the maker's API: more than
// 120 s apart posts "CheckServerTimeInterval" on the main thread, which the page
// containers push to their pages. Several checks may run at once. Main thread.
class ServerClockCheck
{
public:
    struct Neighbours {
        const RVHttpRequestManager &requests;
        const ServiceSettings &settings;
        NotificationCenter &notifications;
        const Scheduler &clock;
    };

    explicit ServerClockCheck(const Neighbours &neighbours);

    // Starts one check; a failed request or an unreadable "Date" reports nothing.
    void checkTimeInterval();
    // Whether the clock was within 120 s at the last check that read a server time;
    // nullopt until one has.
    std::optional<bool> lastCheckInTime() const { return m_lastInTime; }

    // An HTTP date as RFC 1123 gives it ("Sun, 06 Nov 1994 08:49:37 GMT", or a numeric zone),
    // read with English names whatever the user's locale; invalid when it does not parse.
    static QDateTime serverTime(const QByteArray &header);

private:
    void judge(const QByteArray &dateHeader);

    Neighbours m_neighbours;
    std::optional<bool> m_lastInTime;
    // Replies arriving after this check went are dropped.
    QObject m_replyContext;
};
