#pragma once

#include "device/keys/AppWindows.h"

// The running application's toast, screen-region capture and main window.
class SharedAppWindows : public AppWindows
{
public:
    void showText(const QString &text, qint64 seconds) override;
    void showScreenRegionSelector() override;
    void closeMainWindow() override;
};
