#pragma once

#include <QString>

namespace platform
{

// The process's standard output and error.
class StdioRedirect
{
public:
    virtual ~StdioRedirect() = default;
    virtual bool standardOutputIsTerminal() const = 0;
    // Reopens standard output, then standard error, onto the file in append mode,
    // line-buffered. False when either could not be reopened.
    virtual bool redirectToFile(const QString &path) = 0;
    // Writes one line to the standard error the process started with.
    virtual void writeToOriginalError(const QString &line) = 0;
};

} // namespace platform
