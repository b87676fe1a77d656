#pragma once

#include <QNetworkReply>
#include <QPointer>

// The handle of a started request.
class HttpTask
{
public:
    HttpTask() = default;
    explicit HttpTask(QNetworkReply *reply)
        : m_reply(reply)
    {
    }

    bool isRunning() const { return m_reply && m_reply->isRunning(); }
    // The request then ends in its failure callback with a Cancelled error. A reply whose
    // error status has been told is left to end by itself: Qt fails it on its own.
    void cancel();

private:
    QPointer<QNetworkReply> m_reply;
};
