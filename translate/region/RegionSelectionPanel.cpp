/*
 * Covers the screen with a frameless, see-through panel and emits cancelled when the user wants
 * out. It does not close itself: whoever connects to the signal has to do that. A left press is
 * remembered until its release, which tells a click from a drag.
 */
#include "translate/region/RegionSelectionPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

RegionSelectionPanel::RegionSelectionPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void RegionSelectionPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit cancelled();
    else
        QWidget::keyPressEvent(event);
}

void RegionSelectionPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        emit cancelled();
    else if (event->button() == Qt::LeftButton)
        m_leftPressAt = event->globalPosition().toPoint();
}

void RegionSelectionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only after a left press seen here, and the press is cleared once used.
    if (event->button() != Qt::LeftButton || !m_leftPressAt)
        return;
    // Measured from press to release, not along the path, in global positions. With a start
    // distance of 10, a move of (3, 4) counts 7 and cancels, while (6, 5) counts 11 and does not;
    // a drag that returns to its start counts as a click.
    const QPoint moved = event->globalPosition().toPoint() - *m_leftPressAt;
    m_leftPressAt.reset();
    // A drag is the selection to come; a click selects nothing.
    if (moved.manhattanLength() < QApplication::startDragDistance())
        emit cancelled();
}
