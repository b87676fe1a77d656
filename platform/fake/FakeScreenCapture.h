#pragma once

#include "platform/ScreenCapture.h"

#include <QColor>
#include <QList>

namespace platform
{

// A screen of one colour; records the rectangles it was asked for.
class FakeScreenCapture : public ScreenCapture
{
public:
    QImage grabRect(const QRect &rect) override
    {
        grabbedRects << rect;
        if (rect.isEmpty() || !grabs)
            return {};
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    bool canGrabScreens() const override { return screens; }
    void waitForWindowChanges() override { ++waits; }

    bool screens = true; // false: no screen can be grabbed, as on Wayland
    bool grabs = true; // false: every grab fails, as without permission
    QColor colour = Qt::white;
    QList<QRect> grabbedRects;
    int waits = 0;
};

} // namespace platform
