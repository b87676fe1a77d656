/*
 * Declares the redirection of the standard streams and the descriptor that still leads to the
 * former stderr.
 */
#pragma once

#include "platform/StdioRedirect.h"

namespace platform
{

class LinuxStdioRedirect : public StdioRedirect
{
public:
    LinuxStdioRedirect();
    ~LinuxStdioRedirect() override;

    bool standardOutputIsTerminal() const override;
    bool redirectToFile(const QString &path) override;
    void writeToOriginalError(const QString &line) override;

private:
    // Owned; negative when duplication failed.
    int m_originalError = -1;
};

} // namespace platform
