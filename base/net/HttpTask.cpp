#include "base/net/HttpTask.h"

void HttpTask::cancel()
{
    if (!isRunning())
        return;
    m_reply->setProperty(CancelledProperty, true);
    m_reply->abort();
}
