/*
 * Builds the header lines of a mail and packs them with its body and attachment for the platform's
 * sender. Text that is not plain ASCII is encoded on the way, so header text such as the subject
 * stays within printable ASCII.
 */
#include "base/net/MailMessage.h"

#include <QDateTime>
#include <QUuid>

namespace
{

// An encoded word may be 75 characters long: 45 bytes of UTF-8 make 60 of Base64.
constexpr qsizetype MaxBytesPerWord = 45;

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        // Control characters count as not plain, so a line break in a subject ends up inside
        // Base64 and cannot begin another header line.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QByteArray encodedWord(const QString &text)
{
    // The frame adds 12 characters, so a full word of 60 Base64 characters is 72 long.
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray domainOf(const QString &address)
{
    // The last "@" counts, as a quoted local part may contain one too.
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    return at >= 0 ? address.mid(at + 1).toUtf8() : QByteArrayLiteral("localhost");
}

} // namespace

QByteArray encodedHeaderText(const QString &text)
{
    if (isPlainAscii(text))
        return text.toUtf8();
    // Words end between whole characters.
    QList<QByteArray> words;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character; encoding its halves separately would destroy
        // it.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // With two-byte characters, 22 make 44 bytes and fit; the 23rd would make 46 and starts a
        // new word.
        if (!word.isEmpty() && (word + character).toUtf8().size() > MaxBytesPerWord) {
            words << encodedWord(word);
            word.clear();
        }
        word += character;
        i += length - 1;
    }
    // Never empty here: empty text counts as plain and has returned above.
    words << encodedWord(word);
    // Decoders drop the space between adjacent encoded words, so the text joins up again.
    return words.join(" ");
}

QList<QByteArray> mailHeaderLines(const MailMessage &message)
{
    const QByteArray sender = "<" + message.senderAddress.toUtf8() + ">";
    const QByteArray from
        = message.senderName.isEmpty() ? sender : encodedHeaderText(message.senderName) + " " + sender;
    return {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domainOf(message.senderAddress)
            + ">",
        "From: " + from,
        "To: <" + message.recipient.toUtf8() + ">",
        "Subject: " + encodedHeaderText(message.subject),
    };
}

platform::OutgoingMail outgoingMail(const MailMessage &message)
{
    // The date and Message-ID are made in this call, so converting the same message twice gives
    // two different identifiers.
    return { .senderAddress = message.senderAddress,
        .recipient = message.recipient,
        .headerLines = mailHeaderLines(message),
        .htmlBody = message.htmlBody,
        .attachment = message.attachment };
}
