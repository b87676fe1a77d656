/*
 * Keeps the last text and image written in memory. Clearing empties both but leaves the history in
 * writes.
 */
#pragma once

#include "platform/Pasteboard.h"

#include <QList>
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
        image = QImage();
    }
    bool writeString(const QString &text) override
    {
        // A refused write leaves the contents and the history as they were.
        if (refusesWrites)
            return false;
        contents = text;
        writes << text;
        return true;
    }

    bool writeImage(const QImage &written) override
    {
        if (refusesWrites)
            return false;
        // Text written earlier stays until clearContents.
        image = written;
        return true;
    }

    bool refusesWrites = false;
    int clears = 0;
    QString contents;
    QStringList writes;
    QImage image;
};

} // namespace platform
