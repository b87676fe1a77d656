/*
 * A token bucket that refills from the elapsed time whenever take() is called, so it needs no
 * timer.
 */
#include "home/web/MessageBudget.h"

#include "base/util/Scheduler.h"

#include <algorithm>

MessageBudget::MessageBudget(int burst, int perSecond, const Scheduler &clock)
    : m_burst(burst)
    , m_perSecond(perSecond)
    , m_clock(clock)
    , m_milliMessages(qint64(burst) * 1000)
    , m_lastRefillMs(clock.monotonicMs())
{
}

bool MessageBudget::take()
{
    refill();
    if (m_milliMessages < 1000)
        return false;
    m_milliMessages -= 1000;
    return true;
}

void MessageBudget::refill()
{
    const qint64 now = m_clock.monotonicMs();
    const qint64 elapsed = std::max<qint64>(0, now - m_lastRefillMs);
    m_lastRefillMs = now;
    // One message a second is one thousandth a millisecond, so no division is needed: 40 ms at 5 a
    // second adds 200. The cap stops idle time from saving up more than the burst.
    m_milliMessages = std::min(qint64(m_burst) * 1000, m_milliMessages + elapsed * m_perSecond);
}
