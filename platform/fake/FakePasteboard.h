#pragma once

#include "platform/Pasteboard.h"

#include <QStringList>

namespace platform
{

class FakePasteboard : public Pasteboard
{
public:
    void clearContents() override
    {
        ++clears;
        contents.clear();
    }
    bool writeString(const QString &text) override
    {
        if (refusesWrites)
            return false;
        contents = text;
        writes << text;
        return true;
    }

    bool refusesWrites = false;
    int clears = 0;
    QString contents;
    QStringList writes;
};

} // namespace platform
