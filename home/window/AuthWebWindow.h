#pragma once

#include "device/permissions/PermissionPage.h"
#include "home/window/AppOtherSettingWindow.h"

#include <memory>

class LocalHtmlManager;

// The permission page in a window of its own. One window serves every call, so repeated
// permission checks do not pile up windows.
class AuthWebWindow : public PermissionPage
{
public:
    AuthWebWindow(const AppOtherSettingWindow::Neighbours &window, const LocalHtmlManager &localPages);
    ~AuthWebWindow() override;

    void openAuthWebView() override;

    // The window's controller once the page was opened.
    AppOtherSettingWindow *window() const { return m_window.get(); }

private:
    AppOtherSettingWindow::Neighbours m_windowNeighbours;
    const LocalHtmlManager &m_localPages;
    std::unique_ptr<AppOtherSettingWindow> m_window;
};
