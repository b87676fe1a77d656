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
    // False where the session shows no application what the screens show (Wayland).
    virtual bool canGrabScreens() const = 0;
    // Returns once the window system has carried out the application's window changes so far
    // (windows shown or taken away), without running the event loop.
    virtual void waitForWindowChanges() = 0;
};

} // namespace platform
