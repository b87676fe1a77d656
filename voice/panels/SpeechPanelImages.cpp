/*
 * Draws the panel's small icons, each inside a square whose side is the only measure: all
 * coordinates are fractions of it, so one drawing serves any size. A name is turned into a drawing
 * function, which then runs on the painter of a new pixmap. An unknown name or an empty size ends
 * before anything is painted.
 */
#include "voice/panels/SpeechPanelImages.h"

#include "ui/kit/DrawnPixmap.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace
{

const QColor Light(0xEB, 0xEB, 0xF0);
const QColor Quiet(0xAE, 0xAE, 0xB2);
const QColor Ink(0x33, 0x33, 0x33);

QPen strokeOf(const QColor &colour, qreal side)
{
    // The width grows with the side but never falls below 1.2: a side of 14 gives 1.26, while 12
    // would give 1.08 and is raised.
    return QPen(colour, std::max<qreal>(1.2, side * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Two sheets, the front one lower right.
void drawCopy(QPainter &painter, qreal side)
{
    painter.setPen(strokeOf(Light, side));
    painter.setBrush(Qt::NoBrush);
    const qreal sheet = side * 0.56;
    const qreal radius = side * 0.1;
    QPainterPath back;
    // The back sheet is an open path, up the left side, round the corner and along the top. Its
    // right and bottom sides are left out because the front sheet, unfilled, would let them show
    // through.
    back.moveTo(side * 0.14, side * 0.14 + sheet - radius);
    back.lineTo(side * 0.14, side * 0.14 + radius);
    back.quadTo(side * 0.14, side * 0.14, side * 0.14 + radius, side * 0.14);
    back.lineTo(side * 0.14 + sheet - radius, side * 0.14);
    painter.drawPath(back);
    painter.drawRoundedRect(QRectF(side * 0.32, side * 0.32, sheet, sheet), radius, radius);
}

void drawClose(QPainter &painter, qreal side)
{
    painter.setPen(strokeOf(Light, side));
    painter.drawLine(QPointF(side * 0.25, side * 0.25), QPointF(side * 0.75, side * 0.75));
    painter.drawLine(QPointF(side * 0.75, side * 0.25), QPointF(side * 0.25, side * 0.75));
}

void drawArrow(QPainter &painter, qreal side)
{
    painter.setPen(strokeOf(Quiet, side));
    painter.drawLine(QPointF(side * 0.15, side * 0.5), QPointF(side * 0.85, side * 0.5));
    const QPointF head[] = { { side * 0.6, side * 0.27 }, { side * 0.85, side * 0.5 }, { side * 0.6, side * 0.73 } };
    painter.drawPolyline(head, 3);
}

void drawChevron(QPainter &painter, qreal side)
{
    // The larger side only thickens the line: at 14 it gives about 1.64 instead of 1.26.
    painter.setPen(strokeOf(Ink, side * 1.3));
    const QPointF mark[] = { { side * 0.15, side * 0.35 }, { side * 0.5, side * 0.7 }, { side * 0.85, side * 0.35 } };
    painter.drawPolyline(mark, 3);
}

std::function<void(QPainter &, qreal)> drawingOf(const QString &name)
{
    if (name == QLatin1String("panel_copy"))
        return drawCopy;
    if (name == QLatin1String("panel_close"))
        return drawClose;
    if (name == QLatin1String("panel_arrow"))
        return drawArrow;
    if (name == QLatin1String("panel_chevron"))
        return drawChevron;
    return nullptr;
}

} // namespace

QPixmap SpeechPanelImages::named(const QString &name, QSize size)
{
    const auto draw = drawingOf(name);
    if (!draw || size.isEmpty())
        return {};
    return drawnPixmap(size, [&](QPainter &painter) {
        // The square is centred in the asked size: 20 by 14 gives a side of 14 and a shift of 3 to
        // the right. As side is a qreal, an odd difference keeps its half pixel.
        const qreal side = std::min(size.width(), size.height());
        painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
        draw(painter, side);
    });
}
