#pragma once

#include <QImage>
#include <QString>

namespace platform
{

// The desktop's clipboard, the one that Control+V pastes from.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;
    virtual void clearContents() = 0;
    // Makes the text the clipboard's only content; false when the clipboard did not take it.
    virtual bool writeString(const QString &text) = 0;
    // Makes the image the clipboard's only content; false when the clipboard did not take it.
    virtual bool writeImage(const QImage &image) = 0;
};

} // namespace platform
