/*
 * Paints the main window's icons with QPainter when they are asked for. A name is looked up in
 * drawingOf(), which hands back a painting function, and HomeImages::named() runs that function on
 * a pixmap of the wanted size. The painting functions work in shares of the box they are given, so
 * one drawing serves different sizes, with a minimum stroke width where thin lines would fade.
 */
#include "home/window/HomeImages.h"

#include "ui/kit/DrawnPixmap.h"

#include <QPainter>

#include <algorithm>
#include <functional>

namespace
{

const QColor Ink(0x33, 0x33, 0x33);
const QColor Blue(0x4E, 0x88, 0xFF);

void drawSettings(QPainter &painter, QRectF box)
{
    const qreal side = std::min(box.width(), box.height());
    // A centred square of 0.7 of the side: in a 16 by 16 box it runs from 2.4 to 13.6. The pen,
    // 1.6 wide, straddles that edge, so the ring reaches 1.6 and 14.4 and stays inside the box.
    const QRectF ring(box.center() - QPointF(side * 0.35, side * 0.35), QSizeF(side * 0.7, side * 0.7));
    painter.setPen(QPen(Ink, side * 0.1));
    painter.drawEllipse(ring);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawEllipse(box.center(), side * 0.12, side * 0.12);
}

void drawBluetooth(QPainter &painter, QRectF box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    // Turns shares of the box into painter coordinates: (0, 0) is its top left corner, (1, 1) its
    // bottom right.
    const auto at = [&](qreal x, qreal y) { return box.topLeft() + QPointF(x * w, y * h); };
    painter.setPen(QPen(Blue, w * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One unbroken stroke, so the order matters: upper left to lower right, in to the foot of the
    // spine, up the spine, out to the upper right and back to the lower left.
    const QPointF rune[] = { at(0.2, 0.3), at(0.8, 0.7), at(0.5, 0.9), at(0.5, 0.1), at(0.8, 0.3), at(0.2, 0.7) };
    painter.drawPolyline(rune, 6);
}

void drawUsb(QPainter &painter, QRectF box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const auto at = [&](qreal x, qreal y) { return box.topLeft() + QPointF(x * w, y * h); };
    painter.setPen(QPen(Blue, w * 0.1, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at(0.5, 0.1), at(0.5, 0.8));
    painter.drawLine(at(0.5, 0.45), at(0.2, 0.3));
    painter.drawLine(at(0.5, 0.6), at(0.8, 0.45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Blue);
    // The dot covers the stem's end: in a square box it spans 0.7 to 1.0 of the height, and the
    // stem stops at 0.8.
    painter.drawEllipse(at(0.5, 0.85), w * 0.15, w * 0.15);
}

void drawBattery(QPainter &painter, QRectF box, int level)
{
    const qreal w = box.width();
    const qreal h = box.height();
    // The body starts where the terminal above it ends, at 0.12 of the height, and stops at 0.98
    // to leave room for the outline.
    const QRectF body(box.left() + w * 0.1, box.top() + h * 0.12, w * 0.8, h * 0.86);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawRect(QRectF(box.left() + w * 0.32, box.top(), w * 0.36, h * 0.12));
    painter.setPen(QPen(Ink, std::max<qreal>(1, w * 0.08)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, w * 0.12, w * 0.12);
    // Inset by a share of the width on all four sides, which keeps a gap between outline and
    // charge.
    const QRectF inside = body.adjusted(w * 0.15, w * 0.15, -w * 0.15, -w * 0.15);
    // Measured up from the bottom, since y grows downwards: level 40 in an inside 50 high gives a
    // bar of 20.
    const qreal filled = inside.height() * level / 100.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(level <= 10 ? QColor(0xE5, 0x48, 0x3F) : QColor(0x3C, 0xC4, 0x6B));
    painter.drawRect(QRectF(inside.left(), inside.bottom() - filled, inside.width(), filled));
}

// The buttons of the top bar: thin strokes in the box's middle.
void drawWindowButton(QPainter &painter, QRectF box, QLatin1String kind)
{
    const qreal side = std::min(box.width(), box.height());
    const QRectF mark(box.center() - QPointF(side * 0.3, side * 0.3), QSizeF(side * 0.6, side * 0.6));
    painter.setPen(QPen(Ink, std::max<qreal>(1.2, side * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (kind == QLatin1String("add")) {
        painter.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
        painter.drawLine(QPointF(mark.center().x(), mark.top()), QPointF(mark.center().x(), mark.bottom()));
    } else if (kind == QLatin1String("refresh")) {
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one
        // starts at the top, sweeps 300 degrees and leaves a gap of 60 to the right of the arrow
        // head.
        painter.drawArc(mark, 90 * 16, 300 * 16);
        const QPointF tip(mark.center().x(), mark.top());
        painter.drawLine(tip, tip + QPointF(-side * 0.12, -side * 0.1));
        painter.drawLine(tip, tip + QPointF(-side * 0.12, side * 0.1));
    } else if (kind == QLatin1String("minimise")) {
        painter.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
    } else if (kind == QLatin1String("maximise")) {
        painter.drawRoundedRect(mark, side * 0.06, side * 0.06);
    } else {
        painter.drawLine(mark.topLeft(), mark.bottomRight());
        painter.drawLine(mark.topRight(), mark.bottomLeft());
    }
}

void drawGear(QPainter &painter, QRectF box)
{
    const qreal side = std::min(box.width(), box.height());
    painter.setPen(QPen(Ink, std::max<qreal>(1.2, side * 0.08), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (int tooth = 0; tooth < 8; ++tooth) {
        // Moving the origin to the centre before turning makes each tooth rotate about the gear's
        // middle. The restore keeps the turns from adding up and gives the circles below their box
        // coordinates back.
        painter.save();
        painter.translate(box.center());
        painter.rotate(tooth * 45.0);
        painter.drawLine(QPointF(0, -side * 0.3), QPointF(0, -side * 0.42));
        painter.restore();
    }
    painter.drawEllipse(box.center(), side * 0.26, side * 0.26);
    painter.drawEllipse(box.center(), side * 0.1, side * 0.1);
}

// Names must match exactly; an unknown one gives an empty function, which named() tests for.
std::function<void(QPainter &, QRectF)> drawingOf(const QString &name)
{
    if (name == QLatin1String("icon_set"))
        return drawSettings;
    if (name == QLatin1String("bar_settings"))
        return drawGear;
    for (const char *kind : { "add", "refresh", "minimise", "maximise", "close" }) {
        // The captured pointer refers to a string literal, so it stays valid after the loop has
        // ended.
        if (name == QLatin1String("bar_") + QLatin1String(kind))
            return [kind](QPainter &painter, QRectF box) { drawWindowButton(painter, box, QLatin1String(kind)); };
    }
    if (name == QLatin1String("ic_bluetooth"))
        return drawBluetooth;
    if (name == QLatin1String("ic_usb"))
        return drawUsb;
    for (const int level : { 10, 40, 70, 90, 100 }) {
        if (name == QStringLiteral("power_%1").arg(level))
            return [level](QPainter &painter, QRectF box) { drawBattery(painter, box, level); };
    }
    return nullptr;
}

} // namespace

QPixmap HomeImages::named(const QString &name, QSize size)
{
    const auto draw = drawingOf(name);
    if (!draw || size.isEmpty())
        return {};
    return drawnPixmap(size, [&](QPainter &painter) { draw(painter, QRectF(QPointF(0, 0), QSizeF(size))); });
}
