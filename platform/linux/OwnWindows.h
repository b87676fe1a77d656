#pragma once

#include <QPoint>

namespace platform
{

class X11RootStacking;

// Whether a point of the screen shows one of this application's own windows.
class OwnWindows
{
public:
    // nativePosition: in the screen's own pixels, as the X server reports the pointer.
    static bool contain(QPoint nativePosition, X11RootStacking &stacking);
};

} // namespace platform
