#pragma once

#include <QString>

namespace platform
{

// The application whose window the user is working in.
class ActiveApplication
{
public:
    virtual ~ActiveApplication() = default;
    // Its name as the window system knows it (the X window class, e.g. "firefox");
    // empty when no window is active or the name cannot be read.
    virtual QString frontApplicationName() = 0;
};

} // namespace platform
