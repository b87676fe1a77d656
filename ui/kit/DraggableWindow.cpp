/*
 * Moves a window by hand: a left press records the grip, moves with the button held follow it, and
 * the left release ends the drag.
 */
#include "ui/kit/DraggableWindow.h"

#include <QMouseEvent>

DraggableWindow::DraggableWindow(Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
{
}

void DraggableWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Window at (450, 280), pointer at (500, 300): the offset is (50, 20), and a pointer at (510,
    // 300) moves the window to (460, 280).
    m_grabOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void DraggableWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grabOffset || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - *m_grabOffset);
    event->accept();
}

void DraggableWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
