#pragma once

#include <QVariant>

#include <functional>

namespace platform
{

// The desktop's light or dark style.
class AppearanceSource
{
public:
    virtual ~AppearanceSource() = default;
    // The interface style: the text "Dark" when the desktop prefers dark, nothing (an
    // invalid value) when it states no style.
    virtual QVariant interfaceStyle() = 0;
    // Calls back on the main thread whenever the desktop announces a change of its style;
    // replaces any earlier callback.
    virtual void startMonitoring(std::function<void()> changed) = 0;
};

} // namespace platform
