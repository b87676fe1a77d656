/*
 * Leaves the real streams alone: it records redirect paths and error lines, and answers with
 * values that the test sets beforehand.
 */
#pragma once

#include "platform/StdioRedirect.h"

#include <QStringList>

#include <functional>

namespace platform
{

class FakeStdioRedirect : public StdioRedirect
{
public:
    bool standardOutputIsTerminal() const override { return terminal; }
    bool redirectToFile(const QString &path) override
    {
        redirectedTo.append(path);
        // Runs before the result is returned, and also when redirectSucceeds is false.
        if (whenRedirected)
            whenRedirected();
        return redirectSucceeds;
    }
    void writeToOriginalError(const QString &line) override { errorLines.append(line); }

    bool terminal = false;
    bool redirectSucceeds = true;
    QStringList redirectedTo;
    QStringList errorLines;
    // Lets a test mark where in the output the redirection happened.
    std::function<void()> whenRedirected;
};

} // namespace platform
