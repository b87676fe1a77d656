/*
 * Collects a reply's body under a size limit and turns the end of the transfer into one Outcome.
 * checkHeaders() and readArrived() can stop it early through abortWith(), which records the
 * reason; finish() prefers that reason to what the reply itself reports.
 */
#include "home/web/PageFileFetch.h"

#include "base/net/DownloadFileName.h"
#include "base/net/UrlRedaction.h"

#include <QNetworkReply>

namespace
{

HttpError statusError(int code)
{
    return HttpError(HttpError::Kind::Status, QStringLiteral("The server answered with status %1").arg(code), code);
}

} // namespace

PageFileFetch::PageFileFetch(
    QNetworkReply *reply, qint64 maxBytes, int timeoutMs, qint64 readBufferBytes, std::function<void(Outcome)> done)
    : GuardedReply(reply, timeoutMs, readBufferBytes, QStringLiteral("The download timed out"))
    , m_maxBytes(maxBytes)
    , m_done(std::move(done))
{
}

void PageFileFetch::checkHeaders()
{
    const int code = status();
    if (code == 0 || isRedirect(code))
        return;
    if (!isSuccess(code)) {
        abortWith(statusError(code));
        return;
    }
    if (announcedLength() > m_maxBytes)
        abortWith(HttpError(HttpError::Kind::TooLarge, QStringLiteral("The file is too large")));
}

void PageFileFetch::readArrived()
{
    if (m_failure)
        return;
    m_body += m_reply->readAll();
    // The announced length may be absent or wrong, so the received bytes are counted too; exactly
    // m_maxBytes still passes.
    if (m_body.size() > m_maxBytes)
        abortWith(HttpError(HttpError::Kind::TooLarge, QStringLiteral("The file is too large")));
}

void PageFileFetch::abortWith(const HttpError &error)
{
    if (m_failure)
        return;
    // Recorded before abort(), which emits finished: code run from that signal must find this
    // reason and not report a plain cancellation.
    m_failure = error;
    if (!m_reply->isFinished())
        m_reply->abort();
}

void PageFileFetch::finish()
{
    m_deadline.stop();
    // Takes bytes still buffered and may itself set m_failure, so it precedes the choice of
    // outcome.
    readArrived();
    Outcome outcome = m_failure ? Outcome(*m_failure) : judgeFinished();
    // Deletion waits for the event loop, so this object, a child of the reply, still exists while
    // m_done runs.
    m_reply->deleteLater();
    m_done(std::move(outcome));
}

PageFileFetch::Outcome PageFileFetch::judgeFinished() const
{
    if (m_reply->error() == QNetworkReply::OperationCanceledError)
        return HttpError(HttpError::Kind::Cancelled, QStringLiteral("The download was cancelled"));
    const int code = status();
    // Tested before the general error, since Qt reports a status such as 404 as an error too and
    // the code would be lost.
    if (code != 0 && !isSuccess(code))
        return statusError(code);
    if (m_reply->error() != QNetworkReply::NoError || !isSuccess(code))
        return HttpError(HttpError::Kind::Transport, withoutUrlSecrets(m_reply->errorString()));
    return PageFile { m_body, suggestedName() };
}

QString PageFileFetch::suggestedName() const
{
    const QString offered = DownloadFileName::fromContentDisposition(m_reply->rawHeader("Content-Disposition"));
    // Decoding comes first, so that a%2Fb.txt reaches safeBaseName() as a/b.txt.
    const QString name = DownloadFileName::safeBaseName(QUrl::fromPercentEncoding(offered.toUtf8()));
    return name.isEmpty() ? DownloadFileName::safeBaseName(m_reply->url().fileName()) : name;
}
