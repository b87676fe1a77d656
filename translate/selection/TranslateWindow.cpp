/*
 * Sets the flags and attributes that let a translucent tool window show without taking focus, and
 * ties its size to its content.
 */
#include "translate/selection/TranslateWindow.h"

#include <QVBoxLayout>

TranslateWindow::TranslateWindow()
    : DraggableWindow(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes the window follow the layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TranslateWindow::setContentView(QWidget *view)
{
    layout()->addWidget(view);
    adjustSize();
}
