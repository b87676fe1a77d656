#pragma once

#include "translate/snapshot/Image.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

// The magnifier's placement and contents, in the window's coordinates (points, origin at
// the window's top-left corner; the window covers its screen).
namespace SnipFocus
{

constexpr QSize expectSize { 100, 132 };
// Between the pointer and the magnifier.
constexpr int gap = 17;
// The magnifier shows this many points around the pointer.
constexpr int sampleSize = 20;

// The pointer clamped into the window's frame (edges included), in window coordinates,
// rounded to whole points.
QPoint focusPoint(QPointF pointer, const QRect &windowFrame);

// Below and to the left of the pointer; above it near the bottom edge, to its right near
// the left edge, back to its left near the right edge.
QRect frameAt(QPoint focus, QSize windowSize);

QString locationText(QPoint focus);
// The selection's size while a drag is in progress, otherwise zero.
QString sizeText(bool dragging, const QRect &targetRect);

// The sampleSize points around the focus point, cut from the window's frozen capture
// (devicePixelRatio pixels per point), black where they lie outside it. Its size in
// points is its size in pixels.
Image sample(const QImage &capture, QPoint focus, QSize windowSize, qreal devicePixelRatio);

// The smallest rectangle of whole units that holds the given one.
QRect integralRect(const QRectF &rect);

} // namespace SnipFocus
