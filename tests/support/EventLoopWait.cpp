#include "tests/support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport
{

bool processEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void processEventsFor(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

} // namespace testsupport
