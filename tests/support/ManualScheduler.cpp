/*
 * Keeps a virtual clock and one list that holds both one-shot and repeating tasks. advance() moves
 * the clock from one due task to the next and runs each inside the call, so nothing runs between
 * two calls.
 */
#include "tests/support/ManualScheduler.h"

#include <algorithm>

namespace testsupport
{

ManualScheduler::ManualScheduler(const QDateTime &start)
    : m_start(start)
{
}

Scheduler::Token ManualScheduler::after(int delayMs, QObject *context, std::function<void()> task)
{
    return add(delayMs, 0, context, std::move(task));
}

Scheduler::Token ManualScheduler::every(int intervalMs, QObject *context, std::function<void()> task)
{
    // An interval of 0 becomes 1, since a step of 0 would keep the task due and advance() would
    // not end.
    return add(intervalMs, std::max(1, intervalMs), context, std::move(task));
}

Scheduler::Token ManualScheduler::add(qint64 delayMs, int interval, QObject *context, std::function<void()> task)
{
    const Token token = m_nextToken++;
    m_tasks.push_back({ token, m_now + std::max<qint64>(0, delayMs), interval, context, std::move(task) });
    return token;
}

void ManualScheduler::cancel(Token token)
{
    std::erase_if(m_tasks, [token](const Task &task) { return task.token == token; });
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        auto next = std::min_element(m_tasks.begin(), m_tasks.end(),
            [](const Task &a, const Task &b) { return a.due != b.due ? a.due < b.due : a.token < b.token; });
        if (next == m_tasks.end() || next->due > end)
            break;
        m_now = next->due;
        // Copied because the task may add or cancel tasks while it runs, which invalidates next.
        Task task = *next;
        // Rescheduled before it runs, so a task can cancel itself. every(10) at time 0 and
        // advance(25) run it at 10 and 20.
        if (task.interval > 0)
            next->due += task.interval;
        else
            m_tasks.erase(next);
        if (task.context)
            task.run();
        else
            cancel(task.token);
    }
    m_now = end;
}

int ManualScheduler::pendingCount() const
{
    return int(m_tasks.size());
}

} // namespace testsupport
