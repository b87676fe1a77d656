#pragma once

#include "base/net/MailMessage.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// Sending one mail over SMTP with TLS from the first byte (libcurl), logging in first.
namespace SmtpsTransfer
{

struct Server {
    QString host;
    int port = 0;
    QString account;
    QString password;
    // PEM of every certificate authority the server's certificate may chain to.
    QByteArray trustedCertificates;
    // The whole exchange, from connecting to the last reply.
    int timeoutMs = 0;
};

// Once, on the main thread, before the first send.
void initialiseLibrary();

// Blocks until the mail is accepted, refused, the time is up or cancelled turns true.
// Returns why it failed (never holding the password), or an empty text. Any thread.
QString send(const Server &server, const MailMessage &message, const std::atomic_bool &cancelled);

} // namespace SmtpsTransfer
