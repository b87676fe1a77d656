/*
 * Runs delayed and repeated tasks on QTimer objects. Both kinds are set up by start(), which makes
 * the timer a child of the caller's context and files it under a fresh token; cancel() finds it
 * again by that token.
 */
#include "base/util/QtScheduler.h"

#include "base/util/SharedInstance.h"

Scheduler &Scheduler::shared()
{
    return SharedInstance<Scheduler>::get();
}

QtScheduler::QtScheduler()
{
    m_clock.start();
}

qint64 QtScheduler::monotonicMs() const
{
    return m_clock.elapsed();
}

QDateTime QtScheduler::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

Scheduler::Token QtScheduler::after(int delayMs, QObject *context, std::function<void()> task)
{
    return start(delayMs, false, context, std::move(task));
}

Scheduler::Token QtScheduler::every(int intervalMs, QObject *context, std::function<void()> task)
{
    return start(intervalMs, true, context, std::move(task));
}

Scheduler::Token QtScheduler::start(int intervalMs, bool repeat, QObject *context, std::function<void()> task)
{
    // Timers whose context has gone were deleted with it.
    m_timers.removeIf([](const auto &entry) { return entry.value().isNull(); });
    const Token token = m_nextToken++;
    // Parented to the context, so the timer dies with it.
    auto *timer = new QTimer(context);
    timer->setSingleShot(!repeat);
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, timer, [this, token, repeat, timer, task = std::move(task)] {
        if (!repeat) {
            // The entry goes before the task runs, so a task that cancels its own token finds
            // nothing. The timer owns the running closure, so it is deleted later, not here.
            m_timers.remove(token);
            timer->deleteLater();
        }
        task();
    });
    m_timers.insert(token, timer);
    timer->start();
    return token;
}

void QtScheduler::cancel(Token token)
{
    // An unknown token, a one-shot that has fired or a timer that died with its context gives a
    // null pointer, and cancelling does nothing.
    const QPointer<QTimer> timer = m_timers.take(token);
    if (timer) {
        // Deletion waits for the event loop, and the timer must not fire until then.
        timer->stop();
        timer->deleteLater();
    }
}
