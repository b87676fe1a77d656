#pragma once

#include "base/net/GuardedReply.h"
#include "base/net/HttpClient.h"

#include <QByteArray>

#include <optional>
#include <variant>

// One running request. It fails the request at its deadline (counted from the start,
// whatever arrives meanwhile), as soon as the headers show a status, size or media type
// the client does not take, and once the body grows past the size limit; then it hands
// the single outcome to done.
class HttpExchange : public GuardedReply
{
public:
    using Outcome = std::variant<HttpReply, HttpError>;

    HttpExchange(QNetworkReply *reply, const HttpClient::Configuration &configuration, qint64 maxReplyBytes,
        qint64 readBufferBytes, std::function<void(Outcome)> done);

private:
    void checkHeaders() override;
    void readArrived() override;
    void finish() override;
    void abortWith(const HttpError &error) override;
    // Tells the failure now and leaves the reply to Qt, which fails it itself.
    void failOnStatus(const HttpError &error);
    // Hands the outcome to done, the first time only.
    void report(Outcome outcome);
    // Moves what has arrived into the body; false once the body is past the limit.
    bool takeArrivedBytes();
    Outcome judgeFinished();
    QByteArray mediaType() const;
    HttpHeaderLines headerLines() const;

    HttpClient::Configuration m_configuration;
    qint64 m_maxReplyBytes;
    std::function<void(Outcome)> m_done;
    QByteArray m_body;
    std::optional<HttpError> m_failure;
};
