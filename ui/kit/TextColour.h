#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Sets the colour a widget draws its own text in (a label's, a button's).
inline void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
