#pragma once

#include "platform/ScreenCapture.h"

namespace platform
{

// Grabs the X server's root window through the screen under the rectangle's centre (or the
// primary screen), so it sees every window that overlaps the rectangle.
class RootWindowScreenCapture : public ScreenCapture
{
public:
    QImage grabRect(const QRect &rect) override;
    bool canGrabScreens() const override;
    void waitForWindowChanges() override;
};

} // namespace platform
