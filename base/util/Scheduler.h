#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

// Time and delayed work on the main thread. Components take a Scheduler so that tests
// can run their delays and clocks by hand.
class Scheduler
{
public:
    using Token = quint64;

    virtual ~Scheduler() = default;

    // Milliseconds on a clock that never goes back.
    virtual qint64 monotonicMs() const = 0;
    virtual QDateTime currentDateTime() const = 0;
    // Runs task once after delayMs, unless context is gone or the token is cancelled.
    virtual Token after(int delayMs, QObject *context, std::function<void()> task) = 0;
    // Runs task every intervalMs until cancelled or context is gone.
    virtual Token every(int intervalMs, QObject *context, std::function<void()> task) = 0;
    virtual void cancel(Token token) = 0;

    // The process-wide scheduler the application registered (SharedInstance).
    static Scheduler &shared();
};
