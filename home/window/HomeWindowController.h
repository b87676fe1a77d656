#pragma once

#include "home/window/SelectionMonitor.h"

#include <QMainWindow>

#include <memory>

class CloudConfigurationRefresh;
class RVUserInfoData;

// The main window: 0.8 x 0.7 of the main screen, centred, white. Closing it hides it;
// the application goes on. Each refresh for a connected mouse makes the mouse's cloud
// configuration current. While selection translation is on it watches drags in the other
// applications ("WordEnableNotification" switches it).
class HomeWindowController
{
public:
    HomeWindowController(CloudConfigurationRefresh &cloudConfiguration, RVUserInfoData &session,
        SelectionMonitor::Dependencies selectionMonitor);
    ~HomeWindowController();

    QMainWindow *window() const { return m_window.get(); }
    void showWindow();
    // Shows the window in front of the others and gives it the keyboard.
    void bringToFront();

    // "RefreshViewNotification": asks for the connected mouse's cloud configuration.
    void refreshView();

    SelectionMonitor &selectionMonitor() { return m_selectionMonitor; }

private:
    CloudConfigurationRefresh &m_cloudConfiguration;
    RVUserInfoData &m_session;
    std::unique_ptr<QMainWindow> m_window;
    SelectionMonitor m_selectionMonitor;
};
