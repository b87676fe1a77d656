#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

namespace platform
{

// A mail server reached over SMTP with TLS from the first byte, logging in first.
struct MailServer {
    QString host;
    int port = 0;
    QString account;
    QString password;
    // PEM of every certificate authority the server's certificate may chain to.
    QByteArray trustedCertificates;
    // The whole exchange, from connecting to the last reply.
    int timeoutMs = 0;
};

struct MailAttachment {
    QString fileName;
    QByteArray data;
};

// One mail with its header lines already encoded: an HTML body and at most one text
// attachment.
struct OutgoingMail {
    QString senderAddress;
    QString recipient;
    QList<QByteArray> headerLines;
    QString htmlBody;
    std::optional<MailAttachment> attachment;
};

class MailTransfer
{
public:
    virtual ~MailTransfer() = default;

    // Blocks until the mail is accepted, refused, the time is up or cancelled turns true.
    // Returns why it failed (never holding the password), or an empty text. Any thread.
    virtual QString send(const MailServer &server, const OutgoingMail &mail, const std::atomic_bool &cancelled) = 0;
};

} // namespace platform
