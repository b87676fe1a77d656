#pragma once

#include <QImage>
#include <QRect>

namespace platform
{

// Pictures of what the screens show.
class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;

    // The pixels of the rectangle, in the desktop's coordinates (device-independent
    // pixels); a null image when the rectangle is empty or nothing could be grabbed.
    virtual QImage grabRect(const QRect &rect) = 0;
};

} // namespace platform
