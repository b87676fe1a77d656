#pragma once

#include "platform/AppearanceSource.h"

namespace platform
{

class FakeAppearanceSource : public AppearanceSource
{
public:
    QVariant interfaceStyle() override { return style; }
    void startMonitoring(std::function<void()> newChanged) override { changed = std::move(newChanged); }

    // The desktop switches to the style and announces it.
    void announce(const QVariant &newStyle)
    {
        style = newStyle;
        if (changed)
            changed();
    }

    QVariant style;
    std::function<void()> changed;
};

} // namespace platform
