#include "home/window/HomeWindowController.h"

#include <QGuiApplication>
#include <QScreen>

HomeWindowController::HomeWindowController()
    : m_window(std::make_unique<QMainWindow>())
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
