#include "home/window/WebPageContainers.h"

#include "base/util/AppLog.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"

#include <QTimer>
#include <QVBoxLayout>

WebPageContainer::WebPageContainer(const HomeContentView::Neighbours &neighbours, QWidget *parent)
    : PageContainer(parent)
    , m_content(new HomeContentView(neighbours, this))
    , m_loadTimer(new QTimer(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, [this] { loadTimedOut(); });
    connect(&m_content->webView().homePage(), &QWebEnginePage::loadFinished, m_loadTimer, &QTimer::stop);
}

void WebPageContainer::loadPage(const QUrl &url, int timeoutMs)
{
    m_url = url;
    m_content->webView().load(url);
    if (timeoutMs > 0)
        m_loadTimer->start(timeoutMs);
}

ScriptHost &WebPageContainer::scriptHost()
{
    return m_content->webView().scriptHost();
}

// The web engine has no time-out of its own: the load is stopped as a failed load.
void WebPageContainer::loadTimedOut()
{
    AppLog("Page load timed out: %s", qUtf8Printable(m_url.toDisplayString(QUrl::RemoveQuery)));
    m_content->webView().homePage().triggerAction(QWebEnginePage::Stop);
}

WebPageContainers::WebPageContainers(const HomeContentView::Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

PageContainer *WebPageContainers::makePageContainer(QWidget *parent)
{
    return new WebPageContainer(m_neighbours, parent);
}

namespace
{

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
