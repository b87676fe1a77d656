/*
 * Pure geometry for putting a small window at the pointer. One step picks the screen frame that
 * holds the point, the other keeps the window's corner inside a visible area.
 */
#include "translate/selection/IconPlacement.h"

#include "base/util/Collections.h"

namespace
{
constexpr int EdgeMargin = 10;
}

bool RectContainsPointInclusive(const QRect &rect, QPoint point)
{
    // QRect::contains stops one pixel earlier: for x 0 and width 1920, 1920 passes here but not
    // there.
    return point.x() >= rect.x() && point.y() >= rect.y() && point.x() <= rect.x() + rect.width()
        && point.y() <= rect.y() + rect.height();
}

std::optional<qsizetype> screenIndexForPoint(const QList<QRect> &screenFrames, QPoint point)
{
    const auto find = [&](auto contains) {
        return jx_find(screenFrames, [&](const QRect &frame, qsizetype index, bool &) -> std::optional<qsizetype> {
            return contains(frame) ? std::optional(index) : std::nullopt;
        });
    };
    // The strict test goes first because neighbouring screens share an edge: with frames starting
    // at 0 and 1920, x 1920 belongs to the second, though the inclusive test would already accept
    // it for the first.
    if (auto index = find([&](const QRect &frame) { return frame.contains(point); }))
        return index;
    return find([&](const QRect &frame) { return RectContainsPointInclusive(frame, point); });
}

QPoint clampedIconTopLeft(QPoint point, QSize frame, const QRect &visible)
{
    QPoint topLeft = point;
    if (topLeft.x() < visible.x() + EdgeMargin)
        topLeft.setX(visible.x() + EdgeMargin);
    if (topLeft.y() > visible.y() + visible.height() - frame.height() - EdgeMargin)
        topLeft.setY(visible.y() + visible.height() - frame.height() - EdgeMargin);
    // Runs after the left limit, as the top limit runs after the bottom one, so the later check
    // wins when the window does not fit.
    if (topLeft.x() > visible.x() + visible.width() - frame.width() - EdgeMargin)
        topLeft.setX(visible.x() + visible.width() - frame.width() - EdgeMargin);
    if (topLeft.y() < visible.y() + EdgeMargin)
        topLeft.setY(visible.y() + EdgeMargin);
    return topLeft;
}
