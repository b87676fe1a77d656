#pragma once

#include <QColor>

class QWidget;

// The painted box behind a view: its background, an optional border and rounded corners.
struct BoxLook {
    QColor background;
    QColor border;
    int borderWidth = 0;
    qreal cornerRadius = 0;

    // Paints the box over the widget's whole rectangle.
    void paint(QWidget &widget) const;
};

// A colour from "#RRGGBB" text.
QColor hexColour(const char *hex);
