#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// True when the point lies in the rectangle or on any of its four edges, the right and
// bottom ones included.
bool RectContainsPointInclusive(const QRect &rect, QPoint point);

// The first frame that holds the point; failing that, the first that holds it with its
// right and bottom edges counted (a pointer on a screen's outer edge).
std::optional<qsizetype> screenIndexForPoint(const QList<QRect> &screenFrames, QPoint point);

// The window's top-left corner at the point, kept 10 pixels inside every edge of the
// visible area; a window larger than the area ends at its right and top limits.
QPoint clampedIconTopLeft(QPoint point, QSize frame, const QRect &visible);
