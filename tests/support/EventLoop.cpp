/*
 * Tests the condition before the deadline, so one that already holds succeeds even with no time
 * left.
 */
#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport
{

bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace testsupport
