#include "home/window/HomeWindowController.h"

#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"

#include <QGuiApplication>
#include <QScreen>

HomeWindowController::HomeWindowController(CloudConfigurationRefresh &cloudConfiguration, RVUserInfoData &session,
    SelectionMonitor::Dependencies selectionMonitor)
    : m_cloudConfiguration(cloudConfiguration)
    , m_session(session)
    , m_window(std::make_unique<QMainWindow>())
    , m_selectionMonitor(selectionMonitor)
{
    m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize size(qRound(area.width() * 0.8), qRound(area.height() * 0.7));
        m_window->resize(size);
        m_window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::RefreshView), m_window.get(),
        [this](const QVariant &) { refreshView(); });
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::WordEnable), m_window.get(),
        [this](const QVariant &) { m_selectionMonitor.beginGlobalEventMonitor(); });
    m_selectionMonitor.beginGlobalEventMonitor();
}

HomeWindowController::~HomeWindowController() = default;

void HomeWindowController::showWindow()
{
    bringToFront();
}

void HomeWindowController::bringToFront()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HomeWindowController::refreshView()
{
    if (m_session.mouseInfoItem()->sn.isEmpty())
        return;
    // The device pages come with the main window's own issue; until then the configuration
    // only has to be current.
    m_cloudConfiguration.getCloudDeviceDisposition([] {});
}
