#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the screen-region capture cuts and puts its toolbar, in the overlay's coordinates
// (points, origin at the top-left corner of the screen it covers).
namespace RegionGeometry
{

constexpr QSize toolbarSize { 160, 40 };
// Between the selection and its toolbar.
constexpr int toolbarGap = 2;

// The rectangle spanned by a drag's two points; its right and bottom edges are the
// points' larger coordinates.
struct Selection {
    QPoint start;
    QPoint end;

    int left() const { return qMin(start.x(), end.x()); }
    int top() const { return qMin(start.y(), end.y()); }
    int right() const { return qMax(start.x(), end.x()); }
    int bottom() const { return qMax(start.y(), end.y()); }
};

// The part of the overlay to capture: the selection less a band of 1.2 points along its
// left and top edges, widened to whole points. None when the drag is at most 1 point wide,
// or when that leaves no positive width and height.
std::optional<QRect> captureRect(const Selection &selection);

// Under the selection, its right edge on the selection's; above it when there is no room
// below, and inside the overlay's bottom edge when there is none above either; always
// inside the overlay horizontally.
QRect toolbarRect(const Selection &selection, QSize overlaySize);

// The screen holding the point (the last row and column of a screen belong to it), else
// the one nearest to it; -1 without screens.
int screenIndexFor(QPoint point, const QList<QRect> &screens);

} // namespace RegionGeometry
