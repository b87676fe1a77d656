/*
 * Works out where the magnifier goes and what it shows, in free functions that keep no state. A
 * global pointer position passes through focusPoint first; the window point it yields feeds
 * frameAt, locationText and sample. integralRect turns scaled, possibly fractional rectangles into
 * whole pixels, for sample here and for cutting out the final selection.
 */
#include "translate/snapshot/SnipFocusGeometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace SnipFocus
{

QPoint focusPoint(QPointF pointer, const QRect &windowFrame)
{
    const qreal x = std::clamp(pointer.x(), qreal(windowFrame.x()), qreal(windowFrame.x() + windowFrame.width()));
    const qreal y = std::clamp(pointer.y(), qreal(windowFrame.y()), qreal(windowFrame.y() + windowFrame.height()));
    // As the edges count as inside, the result can equal the window's width or height, one past
    // the last point.
    return { int(std::round(x - windowFrame.x())), int(std::round(y - windowFrame.y())) };
}

QRect frameAt(QPoint focus, QSize windowSize)
{
    const int width = expectSize.width();
    const int height = expectSize.height();
    int x = focus.x() - width - gap;
    int y = focus.y() + gap;
    // In a 1920 by 1080 window, focus (500, 1000) gives y 1017 and a bottom of 1149, past 1063, so
    // the frame moves to (517, 851).
    if (y + height > windowSize.height() - gap) {
        y = focus.y() - gap - height;
        x = focus.x() + gap;
    }
    if (x < gap)
        x = focus.x() + gap;
    // Tested last, so it also corrects a move to the right made above: near the bottom at x 1900,
    // 1917 exceeds 1803 and x becomes 1783.
    if (x > windowSize.width() - width - gap)
        x = focus.x() - gap - width;
    return { x, y, width, height };
}

QString locationText(QPoint focus)
{
    return QStringLiteral("坐标: (%1, %2)").arg(focus.x()).arg(focus.y());
}

QString sizeText(bool dragging, const QRect &targetRect)
{
    if (!dragging)
        return QStringLiteral("尺寸: (0, 0)");
    return QStringLiteral("尺寸: (%1, %2)").arg(targetRect.width()).arg(targetRect.height());
}

QRect integralRect(const QRectF &rect)
{
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    // Both edges round outwards: left 10.5 and width 30 give 10 to 41, 31 units.
    const int right = int(std::ceil(rect.left() + rect.width()));
    const int bottom = int(std::ceil(rect.top() + rect.height()));
    return { left, top, right - left, bottom - top };
}

Image sample(const QImage &frozen, QPoint focus, QSize windowSize, qreal devicePixelRatio)
{
    // Cut and drawn pixel for pixel.
    QImage capture = frozen;
    capture.setDevicePixelRatio(1);
    const QRect wanted(focus.x() - sampleSize / 2, focus.y() - sampleSize / 2, sampleSize, sampleSize);
    const QRect pixels
        = integralRect(QRectF(QPointF(wanted.topLeft()) * devicePixelRatio, QSizeF(wanted.size()) * devicePixelRatio));
    const QRect whole = integralRect(QRectF(QPointF(0, 0), QSizeF(windowSize) * devicePixelRatio));
    if (whole.contains(pixels)) {
        return { capture.copy(pixels), QSizeF(pixels.size()) };
    }
    // Focus (5, 5) at ratio 2 wants pixels from (-10, -10), 40 by 40; the inner 30 by 30 are drawn
    // at (10, 10).
    const QRect inside = pixels.intersected(whole);
    return Image::jx_imageWithSize(QSizeF(pixels.size()), [&](QPainter &painter) {
        painter.fillRect(QRect(QPoint(0, 0), pixels.size()), Qt::black);
        if (!inside.isEmpty())
            painter.drawImage(inside.topLeft() - pixels.topLeft(), capture, inside);
    });
}

} // namespace SnipFocus
