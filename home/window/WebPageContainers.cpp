/*
 * Connects the main window's abstract page containers and secondary windows to the web engine.
 * WebPageContainer forwards each request to the web view inside its HomeContentView, while the two
 * maker classes keep the neighbours they were given and pass them to everything they create.
 */
#include "home/window/WebPageContainers.h"

#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"

#include <QVBoxLayout>

WebPageContainer::WebPageContainer(const HomeContentView::Neighbours &neighbours, QWidget *parent)
    : PageContainer(parent)
    , m_content(new HomeContentView(neighbours, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

void WebPageContainer::loadPage(const QUrl &url, int timeoutMs)
{
    // Keeps the address asked for; navigation inside the view does not change it.
    m_url = url;
    m_content->webView().loadWithin(url, timeoutMs);
}

ScriptHost &WebPageContainer::scriptHost()
{
    return m_content->webView().scriptHost();
}

void WebPageContainer::setNavigationTakeover(std::function<bool(const QUrl &)> takeover)
{
    m_content->webView().homePage().setNavigationTakeover(std::move(takeover));
}

WebPageContainers::WebPageContainers(const HomeContentView::Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

PageContainer *WebPageContainers::makePageContainer(QWidget *parent)
{
    // Qt's parent link owns the container, so a caller that passes no parent must delete it
    // itself.
    return new WebPageContainer(m_neighbours, parent);
}

namespace
{

// Adapts AppOtherSettingWindow to the SecondaryPageWindow interface by holding one and forwarding;
// destroying the adapter destroys the window.
class OtherSettingWindow : public SecondaryPageWindow
{
public:
    explicit OtherSettingWindow(const AppOtherSettingWindow::Neighbours &neighbours)
        : m_window(neighbours)
    {
    }
    void showWindow() override { m_window.showWindow(); }
    void setUrl(const QUrl &url) override { m_window.setUrl(url); }

private:
    AppOtherSettingWindow m_window;
};

} // namespace

OtherSettingWindows::OtherSettingWindows(const AppOtherSettingWindow::Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

std::unique_ptr<SecondaryPageWindow> OtherSettingWindows::makeSecondaryWindow()
{
    return std::make_unique<OtherSettingWindow>(m_neighbours);
}
