#pragma once

#include "platform/MailTransfer.h"

#include <mutex>
#include <vector>

namespace platform
{

// Keeps what it was given to send and answers with the error set (none: sent).
class FakeMailTransfer : public MailTransfer
{
public:
    QString send(const MailServer &server, const OutgoingMail &mail, const std::atomic_bool &) override
    {
        const std::lock_guard lock(mutex);
        sent.push_back({ server, mail });
        return error;
    }

    struct Sent {
        MailServer server;
        OutgoingMail mail;
    };
    std::mutex mutex;
    std::vector<Sent> sent;
    QString error;
};

} // namespace platform
