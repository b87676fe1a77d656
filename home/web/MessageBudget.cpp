#include "home/web/MessageBudget.h"

#include <algorithm>

MessageBudget::MessageBudget(int burst, int perSecond, std::function<qint64()> nowMs)
    : m_burst(burst)
    , m_perSecond(perSecond)
    , m_nowMs(std::move(nowMs))
    , m_milliMessages(qint64(burst) * 1000)
    , m_lastRefillMs(m_nowMs())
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
    const qint64 now = m_nowMs();
    const qint64 elapsed = std::max<qint64>(0, now - m_lastRefillMs);
    m_lastRefillMs = now;
    m_milliMessages = std::min(qint64(m_burst) * 1000, m_milliMessages + elapsed * m_perSecond);
}
