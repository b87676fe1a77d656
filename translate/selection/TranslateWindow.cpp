#include "translate/selection/TranslateWindow.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TranslateWindow::TranslateWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TranslateWindow::setContentView(QWidget *view)
{
    layout()->addWidget(view);
    adjustSize();
}

void TranslateWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabOffset = event->globalPosition().toPoint() - pos();
    else
        QWidget::mousePressEvent(event);
}

void TranslateWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grabOffset && event->buttons().testFlag(Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_grabOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void TranslateWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_grabOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
