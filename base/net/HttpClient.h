#pragma once

#include "base/net/HttpError.h"
#include "base/net/HttpLimits.h"
#include "base/net/HttpMultipartForm.h"
#include "base/net/HttpReply.h"
#include "base/net/HttpTask.h"

#include <QByteArrayList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <utility>

class QNetworkRequest;
class ServiceSettings;

// An HTTP client over the process's QNetworkAccessManager. A client is its configuration
// (time-out, accepted media types, JSON or raw replies); it may go away while its
// requests run. Exactly one of the two callbacks runs per request, always later on the
// main thread, also when the request fails at once. No reply body is read past the
// setting http/maxReplyBytes, nor more than http/readBufferBytes ahead of it while the main
// thread is busy, and redirects are followed only within the same origin (scheme, host
// and port).
class HttpClient
{
public:
    enum class ReplyFormat { Json, Raw };
    enum class BodyEncoding { Json, Form };
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Success = std::function<void(const HttpReply &reply)>;
    using Failure = std::function<void(const HttpError &error)>;
    using DownloadSuccess = std::function<void(const QString &filePath)>;

    struct Configuration {
        // A request that has not ended this long after its start fails as timed out.
        int timeoutMs = HttpLimits::FallbackRequestTimeoutMs;
        // Media types (parameters are ignored) accepted for a reply with a body; empty
        // accepts any.
        QByteArrayList acceptableContentTypes;
        ReplyFormat replyFormat = ReplyFormat::Json;
    };

    // The process-wide client: JSON replies, the time-out of the setting http/sharedTimeoutMs.
    static HttpClient sharedClient();

    explicit HttpClient(Configuration configuration);
    HttpClient(Configuration configuration, const ServiceSettings &settings);

    const Configuration &configuration() const { return m_configuration; }

    // The parameters go into the query, after any query the address already has.
    HttpTask get(
        const QUrl &url, const QVariantMap &parameters, const Headers &headers, Success success, Failure failure) const;
    // The parameters are the body: a JSON object or form fields. Content-Type follows the
    // encoding unless the headers set it.
    HttpTask post(const QUrl &url, const QVariantMap &parameters, BodyEncoding encoding, const Headers &headers,
        Success success, Failure failure) const;
    HttpTask post(
        const QUrl &url, HttpMultipartForm form, const Headers &headers, Success success, Failure failure) const;

    // Saves the body of an https address as a file in folder (which must exist), named by
    // the reply's Content-Disposition or the address, reduced to a safe base name; an
    // existing file of that name is replaced only once the whole body has arrived. Limits:
    // http/maxDownloadBytes and http/downloadTimeoutMs. Redirects may not leave https.
    HttpTask download(const QUrl &url, const QString &folder, DownloadSuccess success, Failure failure) const;
    // The same, saved as folder/fileName whatever name the reply suggests.
    HttpTask download(const QUrl &url, const QString &folder, const QString &fileName, DownloadSuccess success,
        Failure failure) const;

private:
    QNetworkRequest makeRequest(const QUrl &url, const Headers &headers, const QByteArray &contentType) const;
    HttpTask start(const QNetworkRequest &request, const std::function<QNetworkReply *()> &send, Success success,
        Failure failure) const;

    Configuration m_configuration;
    const ServiceSettings &m_settings;
};
