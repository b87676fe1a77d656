#pragma once

#include "platform/StdioRedirect.h"

#include <QStringList>

namespace platform
{

class FakeStdioRedirect : public StdioRedirect
{
public:
    bool standardOutputIsTerminal() const override { return terminal; }
    bool redirectToFile(const QString &path) override
    {
        redirectedTo.append(path);
        return redirectSucceeds;
    }
    void writeToOriginalError(const QString &line) override { errorLines.append(line); }

    bool terminal = false;
    bool redirectSucceeds = true;
    QStringList redirectedTo;
    QStringList errorLines;
};

} // namespace platform
