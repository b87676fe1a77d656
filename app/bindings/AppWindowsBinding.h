#pragma once

#include "keys/AppWindows.h"

class MainWindowAccess;
class RVToastManager;
class ScreenRegionSelector;

// Key dispatch's windows: the toast, the screen-region capture and the main window.
class AppWindowsBinding : public AppWindows
{
public:
    AppWindowsBinding(RVToastManager &toast, ScreenRegionSelector &regionSelector, MainWindowAccess &mainWindow);

    void showText(const QString &text, qint64 seconds) override;
    void showScreenRegionSelector() override;
    void closeMainWindow() override;

private:
    RVToastManager &m_toast;
    ScreenRegionSelector &m_regionSelector;
    MainWindowAccess &m_mainWindow;
};
