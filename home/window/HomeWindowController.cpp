/*
 * Builds the top-level window around one HomeViewController and moves it between shown, raised and
 * minimised. The constructor sets title, flags, white background and geometry before the content
 * goes in, and the two ways of showing it both end in bringToFront.
 */
#include "home/window/HomeWindowController.h"

#include <QGuiApplication>

HomeWindowController::HomeWindowController(const HomeViewController::Neighbours &neighbours)
    : m_window(std::make_unique<QMainWindow>())
{
    m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowMaximizeButtonHint);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->setGeometry(HomeViewController::restoredFrame());
    // The window owns the content as its child, so this plain pointer is valid for as long as
    // m_window lives.
    m_homeVc = new HomeViewController(neighbours, m_window.get());
    m_window->setCentralWidget(m_homeVc);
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

void HomeWindowController::show()
{
    const QRect restored = HomeViewController::restoredFrame();
    // Centres the window at its present size, which may differ from the restored one.
    m_window->move(restored.center() - QPoint(m_window->width() / 2, m_window->height() / 2));
    bringToFront();
}

void HomeWindowController::closes()
{
    m_window->showMinimized();
}
