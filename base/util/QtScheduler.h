/*
 * Implements Scheduler with one QTimer per pending task, found by its token.
 */
#pragma once

#include "base/util/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>

// Real time, on QTimer.
class QtScheduler : public Scheduler
{
public:
    QtScheduler();

    qint64 monotonicMs() const override;
    QDateTime currentDateTime() const override;
    Token after(int delayMs, QObject *context, std::function<void()> task) override;
    Token every(int intervalMs, QObject *context, std::function<void()> task) override;
    void cancel(Token token) override;

private:
    Token start(int intervalMs, bool repeat, QObject *context, std::function<void()> task);

    // Started once in the constructor, so monotonicMs counts from there.
    QElapsedTimer m_clock;
    // The contexts own the timers and may delete them unannounced; QPointer turns null when that
    // happens.
    QHash<Token, QPointer<QTimer>> m_timers;
    Token m_nextToken = 1;
};
