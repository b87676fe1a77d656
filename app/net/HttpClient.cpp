/*
 * Sends GET and POST requests through one network access object and reports each outcome to a
 * success or a failure callback. The public calls build a request and pass it to start(), which
 * sends it; once it finishes, judge() turns the reply into an HttpReply or an HttpError, delivered
 * on a later turn of the main event loop. Callbacks therefore do not run inside the call that made
 * the request. Requests must be made on the main thread, as the network object and the remembered
 * TLS settings are shared without a lock.
 */
#include "app/net/HttpClient.h"

#include "app/net/HttpParameters.h"
#include "app/net/TlsTrust.h"
#include "app/storage/ServiceSettings.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <variant>

namespace
{

QNetworkAccessManager &networkAccess()
{
    // The application object owns the manager. The QPointer turns null when the manager is
    // deleted, so a later call makes a new one instead of using a dangling pointer.
    static QPointer<QNetworkAccessManager> manager;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Runs task on the main thread on a later turn of the event loop.
void deliverLater(std::function<void()> task)
{
    QMetaObject::invokeMethod(&networkAccess(), std::move(task), Qt::QueuedConnection);
}

// Drops parameters and case: "Application/JSON; charset=utf-8" gives "application/json", and an
// empty header stays empty.
QByteArray mediaTypeOf(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

bool accepts(const QByteArrayList &acceptable, const QByteArray &mediaType)
{
    return std::any_of(
        acceptable.cbegin(), acceptable.cend(), [&](const QByteArray &type) { return mediaTypeOf(type) == mediaType; });
}

// Keeps a query the address already has: "a=1" and a parameter b of 2 become "a=1&b=2".
QUrl withQuery(QUrl url, const QVariantMap &parameters)
{
    if (parameters.isEmpty())
        return url;
    QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    if (!query.isEmpty())
        query += '&';
    query += HttpParameters::encoded(parameters);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

using Outcome = std::variant<HttpReply, HttpError>;

// The order of the checks matters: cancellation and timeout, status, transport, content type, then
// JSON. Qt sets a reply error for a 404 as well, so testing the transport before the status would
// hide what the server answered.
Outcome judge(QNetworkReply *reply, const HttpClient::Configuration &configuration)
{
    // Zero when no HTTP answer arrived, as the attribute is then missing.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is already closed, so it is read only while open.
    const QByteArray body = reply->isReadable() ? reply->readAll() : QByteArray();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Qt reports a transfer timeout and an abort with the same error; the property on the
        // reply tells them apart.
        if (reply->property(HttpTask::CancelledProperty).toBool())
            return HttpError(HttpError::Kind::Cancelled, QStringLiteral("The request was cancelled"));
        return HttpError(HttpError::Kind::TimedOut, QStringLiteral("The request timed out"));
    }
    const bool statusOk = status >= 200 && status <= 299;
    // A 404 ends here with its body kept, a 204 passes, and a status of 0 falls through to the
    // transport case.
    if (status != 0 && !statusOk) {
        return HttpError(HttpError::Kind::Status,
            QStringLiteral("The server answered with status %1 (%2)").arg(status).arg(reply->errorString()), status,
            body);
    }
    // Also catches a reply that began with status 200 and then broke off.
    if (reply->error() != QNetworkReply::NoError || !statusOk)
        return HttpError(HttpError::Kind::Transport, reply->errorString());

    HttpReply result { status, mediaTypeOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()), body, {} };
    // A reply with neither type nor body skips the type check, but under the JSON format it still
    // fails at the parse below.
    const bool hasContent = !result.mediaType.isEmpty() || !body.isEmpty();
    if (!configuration.acceptableContentTypes.isEmpty() && hasContent
        && !accepts(configuration.acceptableContentTypes, result.mediaType)) {
        return HttpError(HttpError::Kind::ContentType,
            QStringLiteral("The reply's content type \"%1\" is not accepted")
                .arg(QString::fromLatin1(result.mediaType)),
            status, body);
    }
    if (configuration.replyFormat == HttpClient::ReplyFormat::Json) {
        QJsonParseError parseError;
        result.json = QJsonDocument::fromJson(body, &parseError);
        // Null means the parse failed; an empty object or array is not null.
        if (result.json.isNull()) {
            return HttpError(HttpError::Kind::NotJson,
                QStringLiteral("The reply is not JSON (%1)").arg(parseError.errorString()), status, body);
        }
    }
    return result;
}

} // namespace

HttpClient &HttpClient::sharedClient()
{
    static HttpClient client(
        Configuration { SharedTimeoutMs, { "application/json", "text/json", "text/javascript" }, ReplyFormat::Json });
    return client;
}

HttpClient::HttpClient(Configuration configuration)
    : HttpClient(std::move(configuration), ServiceSettings::shared())
{
}

HttpClient::HttpClient(Configuration configuration, const ServiceSettings &settings)
    : m_configuration(std::move(configuration))
    , m_settings(settings)
{
}

HttpTask HttpClient::get(
    const QUrl &url, const QVariantMap &parameters, const Headers &headers, Success success, Failure failure) const
{
    const QNetworkRequest request = makeRequest(withQuery(url, parameters), headers, {});
    // The lambda only borrows request, as start() calls it before returning or not at all.
    return start(
        request, [&] { return networkAccess().get(request); }, std::move(success), std::move(failure));
}

HttpTask HttpClient::post(const QUrl &url, const QVariantMap &parameters, BodyEncoding encoding, const Headers &headers,
    Success success, Failure failure) const
{
    const bool json = encoding == BodyEncoding::Json;
    const QByteArray body = json ? QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact)
                                 : HttpParameters::encoded(parameters);
    const QNetworkRequest request
        = makeRequest(url, headers, json ? "application/json" : "application/x-www-form-urlencoded");
    return start(
        request, [&] { return networkAccess().post(request, body); }, std::move(success), std::move(failure));
}

HttpTask HttpClient::post(
    const QUrl &url, HttpMultipartForm form, const Headers &headers, Success success, Failure failure) const
{
    // No content type is set, because Qt writes the multipart one itself, with the boundary.
    const QNetworkRequest request = makeRequest(url, headers, {});
    return start(
        request,
        [&] {
            // Taken only when the request is really sent; without a host the body stays with the
            // form.
            QHttpMultiPart *body = form.takeBody();
            QNetworkReply *reply = networkAccess().post(request, body);
            // The body must last as long as the upload reads from it, so the reply becomes its
            // parent and deletes it.
            body->setParent(reply);
            return reply;
        },
        std::move(success), std::move(failure));
}

QNetworkRequest HttpClient::makeRequest(const QUrl &url, const Headers &headers, const QByteArray &contentType) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_configuration.timeoutMs);
    // Asked for again with each request, so that changed settings reach the next one.
    const QSslConfiguration tls = TlsTrust::configuration(m_settings);
    // Open connections keep the trust they were made with: drop them when it changes.
    static QSslConfiguration lastTls = tls;
    if (tls != lastTls) {
        networkAccess().clearConnectionCache();
        lastTls = tls;
    }
    request.setSslConfiguration(tls);
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    // Applied last, so a caller's own Content-Type replaces the one set above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

HttpTask HttpClient::start(const QNetworkRequest &request, const std::function<QNetworkReply *()> &send,
    Success success, Failure failure) const
{
    // Without a host nothing is sent: the caller gets an empty task now and the failure later. The
    // message leaves out the query and user info, which may hold private values.
    if (request.url().host().isEmpty()) {
        const HttpError error(HttpError::Kind::NoHost,
            QStringLiteral("The address \"%1\" has no host")
                .arg(request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        deliverLater([failure = std::move(failure), error] { failure(error); });
        return {};
    }

    QNetworkReply *reply = send();
    QObject::connect(reply, &QNetworkReply::finished, reply,
        [reply, configuration = m_configuration, success = std::move(success), failure = std::move(failure)] {
            Outcome outcome = judge(reply, configuration);
            // The outcome holds its own copy of the status and body, so the reply may go before
            // the callback runs.
            reply->deleteLater();
            deliverLater([outcome = std::move(outcome), success, failure] {
                if (const auto *result = std::get_if<HttpReply>(&outcome))
                    success(*result);
                else
                    failure(std::get<HttpError>(outcome));
            });
        });
    return HttpTask(reply);
}
