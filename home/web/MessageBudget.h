#pragma once

#include <QtGlobal>

class Scheduler;

// How many messages a page may send its container: a burst, then a steady number a second.
// A page that sends more, in a loop or reloading itself, has the rest refused, so that what
// it costs the application (its log lines, its answers) has a bound in time.
class MessageBudget
{
public:
    // clock: its monotonic time is the one counted.
    MessageBudget(int burst, int perSecond, const Scheduler &clock);

    // Whether one more message may be taken now; takes it when so.
    bool take();

private:
    void refill();

    const int m_burst;
    const int m_perSecond;
    const Scheduler &m_clock;
    // In thousandths of a message, so that a refill of less than one message is kept.
    qint64 m_milliMessages;
    qint64 m_lastRefillMs;
};
