#pragma once

#include "platform/MailTransfer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One mail: an HTML body and at most one attachment.
struct MailMessage {
    using Attachment = platform::MailAttachment;

    QString senderName;
    QString senderAddress;
    QString recipient;
    QString subject;
    QString htmlBody;
    std::optional<Attachment> attachment;
};

// The header lines of the message: Date, Message-ID, From, To and Subject, with non-ASCII
// text as RFC 2047 encoded words.
QList<QByteArray> mailHeaderLines(const MailMessage &message);

// The message as the mail transfer takes it, its header lines encoded.
platform::OutgoingMail outgoingMail(const MailMessage &message);

// Text as RFC 2047 encoded words ("=?UTF-8?B?...?=", several when long); ASCII text as it is.
QByteArray encodedHeaderText(const QString &text);
