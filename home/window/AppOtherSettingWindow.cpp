#include "home/window/AppOtherSettingWindow.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

constexpr int DefaultLoadTimeoutMs = 15000;

} // namespace

AppOtherSettingWindow::AppOtherSettingWindow(const Neighbours &neighbours)
    : m_neighbours(neighbours)
{
}

AppOtherSettingWindow::~AppOtherSettingWindow()
{
    m_neighbours.content.notifications.removeObservers(this);
}

QWidget *AppOtherSettingWindow::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

HomeContentView *AppOtherSettingWindow::settingView()
{
    window();
    return m_settingView;
}

void AppOtherSettingWindow::windowDidLoad()
{
    initWebView();
    m_neighbours.content.notifications.addObserver(
        QStringLiteral("SendEmailCloseNotification"), this, [this](const QVariant &) { closeWindow(); });
}

void AppOtherSettingWindow::initWebView()
{
    // The hints leave out minimising and maximising; the fixed size forbids resizing.
    m_window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setWindowTitle(QString());
    m_window->setFixedSize(750, 500);
    centre();
    m_settingView = new HomeContentView(m_neighbours.content, m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settingView);

    m_loadTimer = new QTimer(this);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, [this] { loadTimedOut(); });
    connect(&m_settingView->webView().homePage(), &QWebEnginePage::loadFinished, m_loadTimer, &QTimer::stop);
}

void AppOtherSettingWindow::centre()
{
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void AppOtherSettingWindow::setUrl(const QUrl &url)
{
    window();
    centre();
    m_settingView->webView().load(url);
    m_loadTimer->start(
        m_neighbours.settings.intValue(QStringLiteral("web/secondaryLoadTimeoutMs"), DefaultLoadTimeoutMs));
}

// The web engine has no time-out of its own: the load is stopped, and the page shows what
// a failed load shows.
void AppOtherSettingWindow::loadTimedOut()
{
    HomeBasePage &page = m_settingView->webView().homePage();
    AppLog("Page load timed out: %s", qUtf8Printable(page.requestedUrl().toDisplayString()));
    page.triggerAction(QWebEnginePage::Stop);
}

void AppOtherSettingWindow::showWindow()
{
    window()->show();
    m_window->raise();
}

void AppOtherSettingWindow::closeWindow()
{
    if (m_window)
        m_window->close();
}
