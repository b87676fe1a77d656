#pragma once

#include "base/util/Scheduler.h"
#include "base/util/SharedInstance.h"

#include <QPointer>

#include <vector>

namespace testsupport
{

// Time moves only when the test says so; due tasks run in time order inside advance().
class ManualScheduler : public Scheduler
{
public:
    explicit ManualScheduler(const QDateTime &start = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41)));

    qint64 monotonicMs() const override { return m_now; }
    QDateTime currentDateTime() const override { return m_start.addMSecs(m_now); }
    Token after(int delayMs, QObject *context, std::function<void()> task) override;
    Token every(int intervalMs, QObject *context, std::function<void()> task) override;
    void cancel(Token token) override;

    void advance(qint64 ms);
    int pendingCount() const;

private:
    struct Task {
        Token token;
        qint64 due;
        int interval; // 0: runs once
        QPointer<QObject> context;
        std::function<void()> run;
    };

    Token add(qint64 delayMs, int interval, QObject *context, std::function<void()> task);

    QDateTime m_start;
    qint64 m_now = 0;
    Token m_nextToken = 1;
    std::vector<Task> m_tasks;
};

// Installs a scheduler as Scheduler::shared() for the scope.
using ScopedScheduler = SharedInstance<Scheduler>::Registration;

} // namespace testsupport
