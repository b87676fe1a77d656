#include "base/net/HttpTask.h"

void HttpTask::cancel()
{
    if (!isRunning())
        return;
    m_reply->abort();
}
