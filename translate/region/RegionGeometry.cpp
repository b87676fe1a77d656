/*
 * Does the arithmetic of the region capture: which part of the overlay to cut, where the toolbar
 * goes and which screen a point belongs to. The functions depend on their arguments alone. A
 * selection's right and bottom are edges, not last pixels, whereas the screen lookup uses QRect's
 * inclusive right and bottom.
 */
#include "translate/region/RegionGeometry.h"

#include <QRectF>

#include <limits>

namespace RegionGeometry
{

namespace
{

// A drag no wider than this selects nothing.
constexpr int smallestWidth = 1;
// The band left out along the selection's left and top edges.
constexpr qreal edgeBand = 1.2;

// Zero along an axis where the point lies within the rectangle, so a point inside gives 0. For a
// 1920 by 1080 screen at the origin, the point (1930, 500) is 11 past the last column, 1919, and
// gives 121.
qint64 squaredDistance(QPoint point, const QRect &rect)
{
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x()
        : point.x() > rect.right()            ? point.x() - rect.right()
                                              : 0;
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y()
        : point.y() > rect.bottom()          ? point.y() - rect.bottom()
                                             : 0;
    return dx * dx + dy * dy;
}

} // namespace

std::optional<QRect> captureRect(const Selection &selection)
{
    const int width = selection.right() - selection.left();
    const int height = selection.bottom() - selection.top();
    if (width <= smallestWidth)
        return std::nullopt;
    // A drag from (10, 20) to (110, 70) leaves x 11.2 to 110 and y 21.2 to 70, which widens to a
    // 99 by 49 rectangle at (11, 21). A drag 1 point high leaves -0.2 and is refused below.
    const QRectF cut(selection.left() + edgeBand, selection.top() + edgeBand, width - edgeBand, height - edgeBand);
    if (cut.width() <= 0 || cut.height() <= 0)
        return std::nullopt;
    return cut.toAlignedRect();
}

QRect toolbarRect(const Selection &selection, QSize overlaySize)
{
    // qBound needs its limits in order, so the overlay must be at least as wide as the toolbar.
    const int x = qBound(0, selection.right() - toolbarSize.width(), overlaySize.width() - toolbarSize.width());
    int y = selection.bottom() + toolbarGap;
    // On an overlay 1080 high, a selection from 900 to 1050 would put the toolbar at 1052 to 1092,
    // so it moves up to 858. One from 10 to 1070 gives -32 above, and ends at 1040, over the
    // selection.
    if (y + toolbarSize.height() > overlaySize.height())
        y = selection.top() - toolbarGap - toolbarSize.height();
    if (y < 0)
        y = overlaySize.height() - toolbarSize.height();
    return { QPoint(x, y), toolbarSize };
}

int screenIndexFor(QPoint point, const QList<QRect> &screens)
{
    int nearest = -1;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < screens.size(); ++i) {
        const qint64 distance = squaredDistance(point, screens[i]);
        // Strictly less, so of two screens equally near the earlier in the list wins.
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace RegionGeometry
