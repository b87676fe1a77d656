/*
 * Builds a window with one web container on first need and then keeps it. window() is the entry:
 * it runs windowDidLoad(), which creates the widgets and registers for the closing notification.
 * setUrl(), showWindow() and settingView() go through it, whereas closeWindow() does nothing when
 * no window was built.
 */
#include "home/window/AppOtherSettingWindow.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "home/web/HomeBaseWebView.h"

#include <QGuiApplication>
#include <QScreen>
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
    // The observer's callback captures this, so it must not outlive the object.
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
    // The parent widget owns the view; m_settingView only borrows it and is valid as long as
    // m_window lives.
    m_settingView = new HomeContentView(m_neighbours.content, m_window.get());
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settingView);
}

void AppOtherSettingWindow::centre()
{
    const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    // On a free area of 1920 x 1080 starting at 0,0, a frame of 750 x 500 lands at 585,290.
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void AppOtherSettingWindow::setUrl(const QUrl &url)
{
    window();
    // Brings the window back to the middle for each new page, even if it was dragged away.
    centre();
    m_settingView->webView().loadWithin(
        url, m_neighbours.settings.intValue(QStringLiteral("web/secondaryLoadTimeoutMs"), DefaultLoadTimeoutMs));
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
