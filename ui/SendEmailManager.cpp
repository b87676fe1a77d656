/*
 * Turns the feedback form into an HTML mail and sends it on a separate thread for each call.
 * sendEmail prepares the message, the log and the server settings on the calling thread, so the
 * worker needs only its own copies, the transfer and the cancel flag. The outcome comes back as a
 * queued call to finish, which joins the thread, drops its entry and shows the toast. The worker
 * never touches m_sends, which therefore has no lock and relies on sendEmail being called on the
 * main thread.
 */
#include "ui/SendEmailManager.h"

#include "base/net/MailMessage.h"
#include "base/net/TlsTrust.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/SharedInstance.h"
#include "platform/MailTransfer.h"
#include "ui/RVToastManager.h"

#include <QFile>
#include <QSslCertificate>

namespace
{

constexpr int FallbackPort = 465;
constexpr int FallbackTimeoutMs = 60000;

platform::MailServer mailServer(const ServiceSettings &settings)
{
    // Read ahead because it is both tested and used: a configured timeout of zero or less becomes
    // 60000 ms, like a missing one.
    const int timeoutMs = settings.intValue(QStringLiteral("mail/timeoutMs"), FallbackTimeoutMs);
    QByteArray authorities;
    for (const QSslCertificate &certificate : TlsTrust::configuration(settings).caCertificates())
        authorities += certificate.toPem();
    return { .host = settings.value(QStringLiteral("mail/host")),
        .port = settings.intValue(QStringLiteral("mail/port"), FallbackPort),
        .account = settings.value(QStringLiteral("mail/mailbox")),
        .password = settings.value(QStringLiteral("mail/password")),
        .trustedCertificates = authorities,
        .timeoutMs = timeoutMs > 0 ? timeoutMs : FallbackTimeoutMs };
}

std::optional<MailMessage::Attachment> logAttachment(const QString &path)
{
    QFile log(path);
    if (path.isEmpty() || !log.open(QIODevice::ReadOnly)) {
        AppLog("The feedback mail goes without the log: it cannot be read (%s)", qUtf8Printable(path));
        return std::nullopt;
    }
    // The attachment has this fixed name whatever the file is called on disk.
    return MailMessage::Attachment { QStringLiteral("macosx.log"), log.readAll() };
}

} // namespace

SendEmailManager &SendEmailManager::sharedSendEmailManager()
{
    return SharedInstance<SendEmailManager>::get();
}

SendEmailManager::SendEmailManager(const Dependencies &dependencies)
    : m_dependencies(dependencies)
{
}

SendEmailManager::~SendEmailManager()
{
    // Every flag is set before the first join, so the sends can wind down side by side instead of
    // one after another.
    for (auto &[id, send] : m_sends)
        send.cancelled->store(true);
    for (auto &[id, send] : m_sends)
        send.thread.join();
}

// The three texts fill their places in a single arg call, so a "%1" typed into the form stays as
// typed instead of being replaced by the next text.
void SendEmailManager::sendEmail(
    const QString &phoneNum, const QString &text, const QString &contactPerson, bool isUpdateFile)
{
    const ServiceSettings &settings = m_dependencies.settings;
    const QString mailbox = settings.value(QStringLiteral("mail/mailbox"));
    // The support team reads the form in an HTML mail: what was typed must show, not run.
    MailMessage message { .senderName = QStringLiteral("tovu"),
        .senderAddress = mailbox,
        .recipient = mailbox,
        .subject = QStringLiteral("问题反馈"),
        .htmlBody = QStringLiteral("%1\n%2\n%3")
                        .arg(contactPerson.toHtmlEscaped(), phoneNum.toHtmlEscaped(), text.toHtmlEscaped()),
        .attachment = std::nullopt };
    if (isUpdateFile)
        message.attachment = logAttachment(m_dependencies.session.logFilepath());

    platform::OutgoingMail mail = outgoingMail(message);
    const quint64 id = m_nextId++;
    // Shared by the thread and its entry in m_sends, so the flag lives as long as either needs it.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    // The thread reaches back only through the context, which outlives it (the destructor
    // joins first).
    std::thread thread([this, id, server = mailServer(settings), mail = std::move(mail), cancelled] {
        const QString error = m_dependencies.transfer.send(server, mail, *cancelled);
        QMetaObject::invokeMethod(
            &m_mainThreadContext, [this, id, error] { finish(id, error); }, Qt::QueuedConnection);
    });
    // Adding the entry after the thread has started is no race: finish is queued, so it cannot run
    // before this call has returned to the event loop.
    m_sends.emplace(id, Send { std::move(thread), std::move(cancelled) });
}

void SendEmailManager::finish(quint64 id, const QString &error)
{
    if (auto send = m_sends.find(id); send != m_sends.end()) {
        // The worker has already posted its result, so the wait is short. The join must come
        // before erase, because destroying a joinable std::thread terminates the program.
        send->second.thread.join();
        m_sends.erase(send);
    }
    if (!error.isEmpty()) {
        m_dependencies.toast.showText(QStringLiteral("Error sending email"), 2);
        AppLog("Error sending email: %s", qUtf8Printable(error));
        return;
    }
    m_dependencies.toast.showText(QStringLiteral("Successfully sent email"), 2);
    m_dependencies.notifications.post(QString::fromLatin1(NotificationName::SendEmailClose));
}
