/*
 * Creates the permission window on the first call and reuses it; each call shows it, centres it
 * and loads page 5 again.
 */
#include "home/window/AuthWebWindow.h"

#include "home/web/LocalHtmlManager.h"

AuthWebWindow::AuthWebWindow(const AppOtherSettingWindow::Neighbours &window, const LocalHtmlManager &localPages)
    : m_windowNeighbours(window)
    , m_localPages(localPages)
{
}

AuthWebWindow::~AuthWebWindow() = default;

void AuthWebWindow::openAuthWebView()
{
    if (!m_window)
        m_window = std::make_unique<AppOtherSettingWindow>(m_windowNeighbours);
    m_window->showWindow();
    m_window->setUrl(m_localPages.deviceUrl(5));
}
