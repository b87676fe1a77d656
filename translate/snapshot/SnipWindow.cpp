/*
 * Provides a bare top-level window over one screen, keeps a single content widget stretched over
 * it and turns Escape into a callback. setContent sets only the geometry, so the content must
 * already be a child of the window.
 */
#include "translate/snapshot/SnipWindow.h"

#include <QKeyEvent>

SnipWindow::SnipWindow(const QRect &screenFrame)
    : QWidget(nullptr,
        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
            | Qt::NoDropShadowWindowHint)
{
    // Over every desktop and panel, as the window manager leaves such windows alone.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setGeometry(screenFrame);
}

void SnipWindow::setContent(QWidget *content)
{
    m_content = content;
    m_content->setGeometry(rect());
}

void SnipWindow::makeKeyAndOrderFront()
{
    raise();
    activateWindow();
    // Brings the keys here even if the window manager gives this window no focus; the controller's
    // close() releases them.
    grabKeyboard();
}

void SnipWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_escapeBlock) {
        const EscapeBlock block = m_escapeBlock;
        block();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SnipWindow::resizeEvent(QResizeEvent *)
{
    if (m_content)
        m_content->setGeometry(rect());
}
