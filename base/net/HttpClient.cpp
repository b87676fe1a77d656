/*
 * Builds requests, sends them through one shared network manager and reports each result once
 * control is back in the event loop. makeRequest applies the redirect, TLS and header rules; start
 * then sends and hands the reply to an HttpExchange, while download uses an HttpDownload with its
 * own limits. Both produce a variant outcome, which is unpacked into the success or failure
 * callback by deliverLater. Everything here must be called on the main thread, because the manager
 * lives there.
 */
#include "base/net/HttpClient.h"

#include "base/net/GuardedReply.h"
#include "base/net/HttpDownload.h"
#include "base/net/HttpExchange.h"
#include "base/net/HttpLimits.h"
#include "base/net/HttpParameters.h"
#include "base/net/TlsTrust.h"
#include "base/net/UrlRedaction.h"
#include "base/storage/ServiceSettings.h"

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

// The application owns the manager and deletes it on exit. The QPointer then turns null, so a
// later application object gets a new manager instead of a dangling one.
QNetworkAccessManager &networkAccess()
{
    static QPointer<QNetworkAccessManager> manager;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// Runs task on the main thread on a later turn of the event loop.
void deliverLater(std::function<void()> task)
{
    // The manager serves as the context object: the task runs on its thread, and is dropped if the
    // manager is destroyed first.
    QMetaObject::invokeMethod(&networkAccess(), std::move(task), Qt::QueuedConnection);
}

QUrl withQuery(QUrl url, const QVariantMap &parameters)
{
    if (parameters.isEmpty())
        return url;
    // A query already in the address is kept: "a=1" with a parameter b of 2 becomes "a=1&b=2".
    QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
    if (!query.isEmpty())
        query += '&';
    query += HttpParameters::encoded(parameters);
    // The text is percent-encoded already, and StrictMode takes it without the repairs of the
    // tolerant mode.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

} // namespace

HttpClient HttpClient::sharedClient()
{
    return HttpClient(Configuration { HttpLimits::sharedTimeoutMs(ServiceSettings::shared()),
        { "application/json", "text/json", "text/javascript" }, ReplyFormat::Json });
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
    // Capturing by reference is enough, since start calls the lambda before it returns or not at
    // all.
    return start(
        request, [&] { return networkAccess().get(request); }, std::move(success), std::move(failure));
}

HttpTask HttpClient::post(const QUrl &url, const QVariantMap &parameters, BodyEncoding encoding, const Headers &headers,
    Success success, Failure failure) const
{
    const bool json = encoding == BodyEncoding::Json;
    const QByteArray body = json ? QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(QJsonDocument::Compact)
                                 : HttpParameters::encoded(parameters);
    // The content type follows the encoding chosen for the body; the two must change together.
    const QNetworkRequest request
        = makeRequest(url, headers, json ? "application/json" : "application/x-www-form-urlencoded");
    return start(
        request, [&] { return networkAccess().post(request, body); }, std::move(success), std::move(failure));
}

HttpTask HttpClient::post(
    const QUrl &url, HttpMultipartForm form, const Headers &headers, Success success, Failure failure) const
{
    // No content type is given, because Qt writes the multipart one itself, with the boundary that
    // separates the parts.
    const QNetworkRequest request = makeRequest(url, headers, {});
    return start(
        request,
        [&] {
            // The body is taken inside the callback, so a request turned down for want of a host
            // leaves it with the form.
            QHttpMultiPart *body = form.takeBody();
            QNetworkReply *reply = networkAccess().post(request, body);
            // Qt reads the body while sending and does not take ownership of it. As a child of the
            // reply it lasts as long as the sending needs and is deleted with it.
            body->setParent(reply);
            return reply;
        },
        std::move(success), std::move(failure));
}

HttpTask HttpClient::download(const QUrl &url, const QString &folder, DownloadSuccess success, Failure failure) const
{
    return download(url, folder, QString(), std::move(success), std::move(failure));
}

HttpTask HttpClient::download(
    const QUrl &url, const QString &folder, const QString &fileName, DownloadSuccess success, Failure failure) const
{
    // Checked before anything is sent. The refusal still arrives through failure on a later turn,
    // and the returned task is an empty one.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        const HttpError error(HttpError::Kind::Refused,
            QStringLiteral("Only https addresses are downloaded: \"%1\"")
                .arg(withoutUrlSecrets(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo))));
        deliverLater([failure = std::move(failure), error] { failure(error); });
        return {};
    }
    QNetworkRequest request = makeRequest(url, {}, {});
    // No header of ours travels, so another https host may serve the file.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = networkAccess().get(request);
    const HttpDownload::Limits limits { HttpLimits::maxDownloadBytes(m_settings),
        HttpLimits::downloadTimeoutMs(m_settings), HttpLimits::readBufferBytes(m_settings) };
    // No pointer is kept, because the object lives as a child of the reply.
    new HttpDownload(reply, { folder, fileName }, limits,
        [success = std::move(success), failure = std::move(failure)](HttpDownload::Outcome outcome) {
            // The callbacks run outside the reply's own signal handling, so they may start or
            // cancel other requests without re-entering it.
            deliverLater([outcome = std::move(outcome), success, failure] {
                if (const auto *path = std::get_if<QString>(&outcome))
                    success(*path);
                else
                    failure(std::get<HttpError>(outcome));
            });
        });
    return HttpTask(reply);
}

QNetworkRequest HttpClient::makeRequest(const QUrl &url, const Headers &headers, const QByteArray &contentType) const
{
    QNetworkRequest request(url);
    // Headers and bodies are meant for this origin only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Must come before sending, since the protocol is settled by the request and not by the reply.
    GuardedReply::boundReadAhead(request);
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
    // Set after the content type, so a "Content-Type" among the caller's headers replaces the one
    // chosen above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

// The common path of get and both posts. send is a callback so that the host check comes first and
// a refused address creates no reply.
HttpTask HttpClient::start(const QNetworkRequest &request, const std::function<QNetworkReply *()> &send,
    Success success, Failure failure) const
{
    if (request.url().host().isEmpty()) {
        // The query and user info are left out of the message, since they may carry credentials.
        const HttpError error(HttpError::Kind::NoHost,
            QStringLiteral("The address \"%1\" has no host")
                .arg(request.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        deliverLater([failure = std::move(failure), error] { failure(error); });
        return {};
    }

    QNetworkReply *reply = send();
    new HttpExchange(reply, m_configuration, HttpLimits::maxReplyBytes(m_settings),
        HttpLimits::readBufferBytes(m_settings),
        [success = std::move(success), failure = std::move(failure)](HttpExchange::Outcome outcome) {
            // The outcome is moved into the task, because the exchange may be gone by the time it
            // runs. It holds either an HttpReply or an HttpError, so one of the two callbacks
            // runs.
            deliverLater([outcome = std::move(outcome), success, failure] {
                if (const auto *result = std::get_if<HttpReply>(&outcome))
                    success(*result);
                else
                    failure(std::get<HttpError>(outcome));
            });
        });
    return HttpTask(reply);
}
