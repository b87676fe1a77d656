/*
 * Collects one reply in memory and turns it into either a checked HttpReply or an HttpError.
 * checkHeaders() rejects early what the headers already rule out, readArrived() gathers the body
 * under the size limit, and finish() takes the remainder and lets judgeFinished() decide. A
 * failure found on the way is kept in m_failure and takes precedence over that final judgement.
 */
#include "base/net/HttpExchange.h"

#include <QJsonDocument>
#include <QNetworkReply>

#include <utility>

namespace
{

QByteArray mediaTypeOf(const QByteArray &contentType)
{
    // "Text/HTML; charset=utf-8" becomes "text/html". An empty header gives an empty type, since
    // split() still returns one element.
    return contentType.split(';').first().trimmed().toLower();
}

bool accepts(const QByteArrayList &acceptable, const QByteArray &mediaType)
{
    // The configured types are normalised here, but mediaType must already have gone through
    // mediaTypeOf().
    return std::any_of(
        acceptable.cbegin(), acceptable.cend(), [&](const QByteArray &type) { return mediaTypeOf(type) == mediaType; });
}

HttpError tooLarge(qint64 limit)
{
    return HttpError(
        HttpError::Kind::TooLarge, QStringLiteral("The reply is too large (more than %1 bytes)").arg(limit));
}

HttpError contentTypeRefused(const QByteArray &mediaType, int status, const QByteArray &body)
{
    return HttpError(HttpError::Kind::ContentType,
        QStringLiteral("The reply's content type \"%1\" is not accepted").arg(QString::fromLatin1(mediaType)), status,
        body);
}

} // namespace

HttpExchange::HttpExchange(QNetworkReply *reply, const HttpClient::Configuration &configuration, qint64 maxReplyBytes,
    qint64 readBufferBytes, std::function<void(Outcome)> done)
    : GuardedReply(reply, configuration.timeoutMs, readBufferBytes, QStringLiteral("The request timed out"))
    , m_configuration(configuration)
    , m_maxReplyBytes(maxReplyBytes)
    , m_done(std::move(done))
{
}

void HttpExchange::checkHeaders()
{
    const int code = status();
    // A redirect is followed, or judged when the request ends.
    if (code == 0 || isRedirect(code))
        return;
    if (!isSuccess(code)) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        HttpError error(HttpError::Kind::Status,
            QStringLiteral("The server answered with status %1 (%2)").arg(code).arg(reason), code);
        // The body has not been collected at this point, so this error carries the header lines
        // but an empty body.
        error.headers = headerLines();
        failOnStatus(error);
        return;
    }
    if (announcedLength() > m_maxReplyBytes) {
        abortWith(tooLarge(m_maxReplyBytes));
        return;
    }
    // A missing type passes for now, because the body may turn out to be empty; judgeFinished()
    // decides once that is known.
    const QByteArray type = mediaType();
    if (!m_configuration.acceptableContentTypes.isEmpty() && !type.isEmpty()
        && !accepts(m_configuration.acceptableContentTypes, type))
        abortWith(contentTypeRefused(type, code, {}));
}

void HttpExchange::readArrived()
{
    if (!m_failure && !takeArrivedBytes())
        abortWith(tooLarge(m_maxReplyBytes));
}

bool HttpExchange::takeArrivedBytes()
{
    if (m_reply->isReadable())
        m_body += m_reply->readAll();
    // A body of exactly the limit is accepted. The check follows the append, so m_body can exceed
    // the limit by what one read returned.
    return m_body.size() <= m_maxReplyBytes;
}

void HttpExchange::abortWith(const HttpError &error)
{
    if (m_reply->isFinished())
        return;
    // The first reason stands: a failed status stays the outcome when the deadline ends its reply.
    if (!m_failure)
        m_failure = error;
    // The reason must be stored before this, because abort() can emit finished() and so reach
    // finish() before it returns.
    m_reply->abort();
}

void HttpExchange::failOnStatus(const HttpError &error)
{
    m_failure = error;
    report(error);
}

void HttpExchange::report(Outcome outcome)
{
    if (m_done)
        std::exchange(m_done, nullptr)(std::move(outcome));
}

void HttpExchange::finish()
{
    m_deadline.stop();
    // Set directly because abortWith() does nothing on a finished reply.
    if (!m_failure && !takeArrivedBytes())
        m_failure = tooLarge(m_maxReplyBytes);
    Outcome outcome = m_failure ? Outcome(*m_failure) : judgeFinished();
    m_reply->deleteLater();
    report(std::move(outcome));
}

HttpExchange::Outcome HttpExchange::judgeFinished()
{
    const int code = status();
    // Tested before the status, since a request cancelled during its body can already have status
    // 200. A time-out also aborts the reply, but its reason is in m_failure and never gets here.
    if (m_reply->error() == QNetworkReply::OperationCanceledError)
        return HttpError(HttpError::Kind::Cancelled, QStringLiteral("The request was cancelled"));
    if (code != 0 && !isSuccess(code)) {
        HttpError error(HttpError::Kind::Status,
            QStringLiteral("The server answered with status %1 (%2)").arg(code).arg(m_reply->errorString()), code,
            m_body);
        error.headers = headerLines();
        return error;
    }
    if (m_reply->error() != QNetworkReply::NoError || !isSuccess(code))
        return HttpError(HttpError::Kind::Transport, m_reply->errorString());

    HttpReply result { code, mediaType(), m_body, {}, headerLines() };
    // A 204 reply with neither type nor body passes the type check. A body without a type does
    // not, unless the list has an empty entry.
    const bool hasContent = !result.mediaType.isEmpty() || !m_body.isEmpty();
    if (!m_configuration.acceptableContentTypes.isEmpty() && hasContent
        && !accepts(m_configuration.acceptableContentTypes, result.mediaType))
        return contentTypeRefused(result.mediaType, code, m_body);
    if (m_configuration.replyFormat == HttpClient::ReplyFormat::Json) {
        QJsonParseError parseError;
        result.json = QJsonDocument::fromJson(m_body, &parseError);
        // An empty body does not parse either, so a client that reads JSON gets NotJson even for a
        // successful reply without content.
        if (result.json.isNull()) {
            return HttpError(HttpError::Kind::NotJson,
                QStringLiteral("The reply is not JSON (%1)").arg(parseError.errorString()), code, m_body);
        }
    }
    return result;
}

QByteArray HttpExchange::mediaType() const
{
    return mediaTypeOf(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

HttpHeaderLines HttpExchange::headerLines() const
{
    return { m_reply->rawHeaderPairs() };
}
