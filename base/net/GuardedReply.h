#pragma once

#include "base/net/HttpError.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QNetworkReply;

// What a running request and a running download share: a deadline counted from the start,
// whatever arrives meanwhile; the headers judged as soon as they arrive; the body taken as
// it arrives; one end. It lives as a child of the reply.
class GuardedReply : public QObject
{
protected:
    GuardedReply(QNetworkReply *reply, int timeoutMs, const QString &timedOutText);

    virtual void checkHeaders() = 0;
    virtual void readArrived() = 0;
    virtual void finish() = 0;
    virtual void abortWith(const HttpError &error) = 0;

    static bool isSuccess(int status) { return status >= 200 && status <= 299; }
    static bool isRedirect(int status) { return status >= 300 && status <= 399; }
    int status() const;
    // The body's length as the headers announce it, when they do.
    std::optional<qint64> announcedLength() const;

    QNetworkReply *m_reply;
    QTimer m_deadline;
};
