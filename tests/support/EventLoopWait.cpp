#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport
{

bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    // Each answer is asked for once: a condition that runs the event loop itself (a page
    // script) may change between two askings.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void processEventsFor(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

} // namespace testsupport
