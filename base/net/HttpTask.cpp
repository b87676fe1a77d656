#include "base/net/HttpTask.h"

namespace
{

// Qt fails a reply with this status or above by itself once its body is in.
constexpr int FailedStatus = 400;

} // namespace

void HttpTask::cancel()
{
    if (!isRunning() || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= FailedStatus)
        return;
    m_reply->abort();
}
