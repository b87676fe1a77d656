#pragma once

#include "base/net/HttpClient.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <optional>
#include <variant>

class QNetworkReply;

// One running request. It fails the request at its deadline (counted from the start,
// whatever arrives meanwhile), as soon as the headers show a status, size or media type
// the client does not take, and once the body grows past the size limit; then it hands
// the single outcome to done. It lives as a child of the reply.
class HttpExchange : public QObject
{
public:
    using Outcome = std::variant<HttpReply, HttpError>;

    HttpExchange(QNetworkReply *reply, const HttpClient::Configuration &configuration, qint64 maxReplyBytes,
        std::function<void(Outcome)> done);

private:
    void checkHeaders();
    void readArrived();
    // Moves what has arrived into the body; false once the body is past the limit.
    bool takeArrivedBytes();
    void finish();
    void abortWith(const HttpError &error);
    Outcome judgeFinished();
    int status() const;
    QByteArray mediaType() const;

    QNetworkReply *m_reply;
    HttpClient::Configuration m_configuration;
    qint64 m_maxReplyBytes;
    std::function<void(Outcome)> m_done;
    QTimer m_deadline;
    QByteArray m_body;
    std::optional<HttpError> m_failure;
};
