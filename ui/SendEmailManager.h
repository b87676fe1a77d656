#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

class NotificationCenter;
class RVToastManager;
class RVUserInfoData;
class ServiceSettings;

namespace platform
{
class MailTransfer;
}

// The feedback form, mailed to the support mailbox with this run's log attached. Each call
// sends on a thread of its own and tells the outcome on the main thread: a toast, and after
// a success "SendEmailCloseNotification". Nothing is queued or retried.
class SendEmailManager
{
public:
    struct Dependencies {
        const ServiceSettings &settings;
        const RVUserInfoData &session;
        RVToastManager &toast;
        NotificationCenter &notifications;
        platform::MailTransfer &transfer;
    };

    static SendEmailManager &sharedSendEmailManager();

    explicit SendEmailManager(const Dependencies &dependencies);
    // Stops the sends still running and waits for their threads; their outcome is not told.
    ~SendEmailManager();
    SendEmailManager(const SendEmailManager &) = delete;
    SendEmailManager &operator=(const SendEmailManager &) = delete;

    // Returns at once. The form's texts reach the mail as typed (HTML-escaped); a log that
    // cannot be read is left out.
    void sendEmail(const QString &phoneNum, const QString &text, const QString &contactPerson, bool isUpdateFile);

private:
    struct Send {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> cancelled;
    };

    void finish(quint64 id, const QString &error);

    Dependencies m_dependencies;
    QObject m_mainThreadContext;
    std::map<quint64, Send> m_sends;
    quint64 m_nextId = 1;
};
