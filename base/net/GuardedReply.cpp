#include "base/net/GuardedReply.h"

#include <QNetworkReply>

GuardedReply::GuardedReply(QNetworkReply *reply, int timeoutMs, qint64 readBufferBytes, const QString &timedOutText)
    : QObject(reply)
    , m_reply(reply)
{
    // Unset, Qt's buffer takes whatever the socket gives, however long nobody reads it.
    reply->setReadBufferSize(readBufferBytes);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
        [this, timedOutText] { abortWith(HttpError(HttpError::Kind::TimedOut, timedOutText)); });
    // The handlers are those of the derived object, which exists by the time a signal comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { checkHeaders(); });
    connect(reply, &QIODevice::readyRead, this, [this] { readArrived(); });
    connect(reply, &QNetworkReply::finished, this, [this] { finish(); });
    m_deadline.start(timeoutMs);
}

void GuardedReply::boundReadAhead(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
}

int GuardedReply::status() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::optional<qint64> GuardedReply::announcedLength() const
{
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known ? std::optional(length) : std::nullopt;
}
