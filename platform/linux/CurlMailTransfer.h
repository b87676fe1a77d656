#pragma once

#include "platform/MailTransfer.h"

namespace platform
{

// Mail over SMTPS with libcurl. Built on the main thread before any send.
class CurlMailTransfer : public MailTransfer
{
public:
    CurlMailTransfer();
    ~CurlMailTransfer() override;
    CurlMailTransfer(const CurlMailTransfer &) = delete;
    CurlMailTransfer &operator=(const CurlMailTransfer &) = delete;

    QString send(const MailServer &server, const OutgoingMail &mail, const std::atomic_bool &cancelled) override;
};

} // namespace platform
