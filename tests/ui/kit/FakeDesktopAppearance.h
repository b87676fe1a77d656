#pragma once

#include "base/util/SharedInstance.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "ui/appearance/DarkModeManager.h"

// The shared appearance of a test, on a desktop the test switches between light and dark.
struct FakeDesktopAppearance {
    explicit FakeDesktopAppearance(bool dark = false)
        : source(sourceWithStyle(dark))
    {
    }

    void switchTo(bool dark) { source.announce(styleOf(dark)); }

    static QVariant styleOf(bool dark) { return dark ? QVariant(QStringLiteral("Dark")) : QVariant(); }
    static platform::FakeAppearanceSource sourceWithStyle(bool dark)
    {
        platform::FakeAppearanceSource made;
        made.style = styleOf(dark);
        return made;
    }

    platform::FakeAppearanceSource source;
    DarkModeManager manager { source };
    SharedInstance<DarkModeManager>::Registration registration { manager };
};
