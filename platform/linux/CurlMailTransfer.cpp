/*
 * Sends one mail per call over implicit TLS with libcurl and returns an empty string on success or
 * a readable reason on failure. send() converts the server and message data to bytes, builds the
 * recipient list, header list and MIME body, hands them to a fresh easy handle and blocks until
 * the transfer ends. The handle is not shared between calls; what they have in common is libcurl's
 * global state, which the constructor sets up and the destructor releases. The object must
 * therefore outlive each send.
 */
#include "platform/linux/CurlMailTransfer.h"

#include <curl/curl.h>

#include <memory>

namespace platform
{

namespace
{

struct EasyDeleter {
    void operator()(CURL *easy) const { curl_easy_cleanup(easy); }
};
struct MimeDeleter {
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// curl_slist_append returns the head of the list, or null on failure with the old list untouched.
// Ownership is given up before reset(), which would otherwise free the very nodes that the new
// head leads to.
void append(List &list, const QByteArray &line)
{
    curl_slist *extended = curl_slist_append(list.get(), line.constData());
    if (extended) {
        (void)list.release();
        list.reset(extended);
    }
}

// libcurl calls this regularly during a transfer; a non-zero result makes curl_easy_perform stop
// with an error, so a cancelled mail ends like a failed one.
int abortWhenCancelled(void *cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool *>(cancelled)->load() ? 1 : 0;
}

Mime buildBody(CURL *easy, const OutgoingMail &message)
{
    Mime mime(curl_mime_init(easy));
    const QByteArray html = message.htmlBody.toUtf8();
    curl_mimepart *text = curl_mime_addpart(mime.get());
    // libcurl copies the data, so the local byte arrays may go away when this function returns.
    curl_mime_data(text, html.constData(), size_t(html.size()));
    curl_mime_type(text, "text/html; charset=UTF-8");
    // Base64 keeps the body in short ASCII lines, whatever the length of the HTML lines or the
    // characters in them.
    curl_mime_encoder(text, "base64");
    if (message.attachment) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        curl_mime_data(file, message.attachment->data.constData(), size_t(message.attachment->data.size()));
        curl_mime_filename(file, message.attachment->fileName.toUtf8().constData());
        curl_mime_type(file, "text/plain; charset=UTF-8");
        curl_mime_encoder(file, "base64");
    }
    return mime;
}

} // namespace

CurlMailTransfer::CurlMailTransfer()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlMailTransfer::~CurlMailTransfer()
{
    curl_global_cleanup();
}

QString CurlMailTransfer::send(const MailServer &server, const OutgoingMail &message, const std::atomic_bool &cancelled)
{
    Easy easy(curl_easy_init());
    if (!easy)
        return QStringLiteral("the mail library could not start");
    CURL *handle = easy.get();

    const QByteArray url = "smtps://" + server.host.toUtf8() + ":" + QByteArray::number(server.port);
    const QByteArray account = server.account.toUtf8();
    const QByteArray password = server.password.toUtf8();
    // The envelope addresses go to the server in angle brackets; they are separate from the header
    // lines that the reader of the mail sees.
    const QByteArray sender = "<" + message.senderAddress.toUtf8() + ">";
    List recipients;
    append(recipients, "<" + message.recipient.toUtf8() + ">");
    List headers;
    for (const QByteArray &line : message.headerLines)
        append(headers, line);
    const Mime body = buildBody(handle, message);
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // TLS from the first byte, and nothing else: no plain SMTP, no STARTTLS downgrade.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtps");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // The blob's pointer is not const, hence the cast; CURL_BLOB_COPY makes libcurl keep its own
    // copy. With no certificates given, the option stays unset and libcurl's default authorities
    // apply.
    curl_blob authorities { const_cast<char *>(server.trustedCertificates.constData()),
        size_t(server.trustedCertificates.size()), CURL_BLOB_COPY };
    if (!server.trustedCertificates.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &authorities);
    curl_easy_setopt(handle, CURLOPT_USERNAME, account.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.constData());
    // Unlike the strings above, the two lists and the MIME body are not copied: they must stay
    // alive until curl_easy_perform returns.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_MIMEPOST, body.get());
    // This limit covers the whole transfer, connecting included: with 30000, a connection made
    // after 10 s leaves 20 s for the mail.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(server.timeoutMs));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(server.timeoutMs));
    // Worker threads: no signals for time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // The progress callback runs only when this is 0; without it, cancelling would have no effect.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &cancelled);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return {};
    // The buffer stays empty when libcurl has no details; the general text for the code then
    // stands alone.
    const QString detail = QString::fromUtf8(errorText);
    const QString reason = QString::fromUtf8(curl_easy_strerror(result));
    return detail.isEmpty() ? reason : reason + QStringLiteral(": ") + detail;
}

} // namespace platform
