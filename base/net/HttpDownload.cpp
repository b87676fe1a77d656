/*
 * Streams one reply into a QSaveFile and reduces its end to a single outcome. checkHeaders() and
 * readArrived() judge the reply while it arrives, and finish() takes what is left, then commits or
 * discards the file. m_failure carries the first reason between these steps and stops further
 * writing. m_done is emptied once the outcome is told, so a later step cannot tell another.
 */
#include "base/net/HttpDownload.h"

#include "base/net/DownloadFileName.h"
#include "base/net/UrlRedaction.h"
#include "base/storage/SaveFileCommit.h"
#include "base/util/ContainedPath.h"

#include <QNetworkReply>

#include <utility>

namespace
{

HttpError tooLarge(qint64 limit)
{
    return HttpError(
        HttpError::Kind::TooLarge, QStringLiteral("The file is too large (more than %1 bytes)").arg(limit));
}

} // namespace

HttpDownload::HttpDownload(
    QNetworkReply *reply, const Destination &destination, const Limits &limits, std::function<void(Outcome)> done)
    : GuardedReply(reply, limits.timeoutMs, limits.readBufferBytes, QStringLiteral("The download timed out"))
    , m_destination(destination)
    , m_limits(limits)
    , m_done(std::move(done))
{
}

void HttpDownload::checkHeaders()
{
    const int code = status();
    // Without a final status there is nothing to judge yet; a redirect that is not followed is
    // judged in judgeFinished().
    if (code == 0 || isRedirect(code))
        return;
    if (!isSuccess(code)) {
        failOnStatus(
            HttpError(HttpError::Kind::Status, QStringLiteral("The server answered with status %1").arg(code), code));
        return;
    }
    if (announcedLength() > m_limits.maxBytes)
        abortWith(tooLarge(m_limits.maxBytes));
}

void HttpDownload::readArrived()
{
    if (m_failure || !isSuccess(status()))
        return;
    if (!m_file) {
        if (const auto error = openFile()) {
            abortWith(*error);
            return;
        }
    }
    const QByteArray data = m_reply->readAll();
    // Counted before writing, so the chunk that passes the limit never reaches the file: with a
    // limit of 100 and 90 written, 20 more bytes make 110 and fail, while 10 more are accepted.
    m_written += data.size();
    if (m_written > m_limits.maxBytes) {
        abortWith(tooLarge(m_limits.maxBytes));
        // abort() can emit finished() before it returns, and finish() resets m_file, so the file
        // must not be used after this.
        return;
    }
    if (m_file->write(data) != data.size())
        abortWith(HttpError(HttpError::Kind::FileWrite, m_file->errorString()));
}

std::optional<HttpError> HttpDownload::openFile()
{
    const QString name = m_destination.fileName.isEmpty()
        ? DownloadFileName::choose(m_reply->rawHeader("Content-Disposition"), m_reply->url())
        : m_destination.fileName;
    const QString path = name.isEmpty() ? QString() : ContainedPath::resolve(m_destination.folder, name);
    if (path.isEmpty())
        return HttpError(HttpError::Kind::Refused, QStringLiteral("The download names no safe file name"));
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return HttpError(HttpError::Kind::FileWrite, file->errorString());
    m_file = std::move(file);
    return std::nullopt;
}

void HttpDownload::abortWith(const HttpError &error)
{
    // The first reason stands: a failed status stays the outcome when the deadline ends its reply.
    if (!m_failure)
        m_failure = error;
    // When the reply has already finished, finish() reads the failure.
    if (!m_reply->isFinished())
        m_reply->abort();
}

void HttpDownload::failOnStatus(const HttpError &error)
{
    // Keeping the failure makes readArrived() ignore the error page's body; finish() still runs
    // later to release the reply.
    m_failure = error;
    report(error);
}

void HttpDownload::report(Outcome outcome)
{
    // Emptied before the call, so a nested report() finds nothing to run.
    if (m_done)
        std::exchange(m_done, nullptr)(std::move(outcome));
}

void HttpDownload::finish()
{
    m_deadline.stop();
    // Bytes may still wait in the reply. A failure met here is only recorded, so m_failure is
    // tested again below.
    if (!m_failure)
        readArrived();
    Outcome outcome = m_failure ? Outcome(*m_failure) : judgeFinished();
    if (m_file && std::holds_alternative<HttpError>(outcome))
        m_file->cancelWriting();
    m_file.reset();
    m_reply->deleteLater();
    report(std::move(outcome));
}

HttpDownload::Outcome HttpDownload::judgeFinished()
{
    const int code = status();
    // Cancellation comes first because a reply cut off midway can already carry status 200. Status
    // precedes the general error test because Qt also sets an error for a status such as 404.
    if (m_reply->error() == QNetworkReply::OperationCanceledError)
        return HttpError(HttpError::Kind::Cancelled, QStringLiteral("The download was cancelled"));
    if (code != 0 && !isSuccess(code))
        return HttpError(HttpError::Kind::Status, QStringLiteral("The server answered with status %1").arg(code), code);
    if (m_reply->error() != QNetworkReply::NoError || !isSuccess(code))
        return HttpError(HttpError::Kind::Transport, withoutUrlSecrets(m_reply->errorString()));
    // An empty body: the file has not been opened yet.
    if (!m_file) {
        if (auto error = openFile())
            return *error;
    }
    if (const std::optional<QString> failure = SaveFileCommit::commit(*m_file))
        return HttpError(HttpError::Kind::FileWrite, *failure);
    return m_file->fileName();
}
