#pragma once

#include "base/net/HttpError.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QNetworkReply;
class QNetworkRequest;

// What a running request and a running download share: a deadline counted from the start,
// whatever arrives meanwhile; the headers judged as soon as they arrive; the body taken as
// it arrives; one end. The network reads at most readBufferBytes ahead of the body taken,
// so a host that sends without end cannot fill memory while the main thread is busy. It
// lives as a child of the reply.
//
// A reply whose headers show an error status is never aborted: Qt fails such a reply itself
// once its body is in, and an abort as well would fail it a second time. Its failure is told
// at once; the reply, whose body nobody reads, ends by itself or at the deadline.
class GuardedReply : public QObject
{
public:
    // Readies a request whose reply will be guarded: HTTP/1.1 only, since Qt's HTTP/2 reads
    // every stream ahead of its consumer whatever the read buffer allows.
    static void boundReadAhead(QNetworkRequest &request);

protected:
    GuardedReply(QNetworkReply *reply, int timeoutMs, qint64 readBufferBytes, const QString &timedOutText);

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
