/*
 * Shows a frozen picture of a screen under a dark veil and lets the user drag a rectangle that
 * stays clear. A press sets the start, moves and the release set the end, and the release asks
 * captureRect what to cut. The cut is then scaled from view points to image pixels and handed to
 * the completion with the two points. A drag too small to cut brings back the last finished
 * selection and reports nothing.
 */
#include "translate/region/ScreenRegionView.h"

#include "translate/region/RegionGeometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{

// A QRect built from two corners includes both, hence the step back by one: (10, 20) to (110, 70)
// gives 100 by 50, ending at (109, 69). Two equal points give an invalid rectangle, which is not
// drawn.
QRect spanned(QPoint start, QPoint end)
{
    const RegionGeometry::Selection selection { start, end };
    return { QPoint(selection.left(), selection.top()), QPoint(selection.right(), selection.bottom()) - QPoint(1, 1) };
}

} // namespace

ScreenRegionView::ScreenRegionView(QWidget *parent, QImage frozenScreen)
    : QWidget(parent)
    , m_frozenScreen(frozenScreen.convertToFormat(QImage::Format_RGB32))
{
    // The class does its own scaling, so the picture must not carry a second factor; copies cut
    // from it take the ratio over.
    m_frozenScreen.setDevicePixelRatio(1);
    // Qt no longer clears the area before painting, so paintEvent has to cover all of it, with
    // black when there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

qreal ScreenRegionView::pixelsPerPoint() const
{
    // A picture 3840 pixels wide in a view 1920 wide gives 2. The fallback of 1 avoids a division
    // by zero before the view has a size.
    return width() > 0 && !m_frozenScreen.isNull() ? qreal(m_frozenScreen.width()) / width() : 1.0;
}

QImage ScreenRegionView::captureBackgroundImage(const QRect &rect) const
{
    const qreal scale = pixelsPerPoint();
    // At a scale of 2, the cut (11, 21) of 99 by 49 becomes (22, 42) of 198 by 98 pixels. A
    // fractional scale is widened to whole pixels, and the intersection takes off what that adds
    // beyond the picture.
    const QRect pixels = QRectF(QPointF(rect.topLeft()) * scale, QSizeF(rect.size()) * scale)
                             .toAlignedRect()
                             .intersected(m_frozenScreen.rect());
    return pixels.isEmpty() ? QImage() : m_frozenScreen.copy(pixels);
}

void ScreenRegionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF shown = event->rect();
    if (m_frozenScreen.isNull()) {
        painter.fillRect(shown, Qt::black);
    } else {
        const qreal scale = pixelsPerPoint();
        painter.drawImage(shown, m_frozenScreen, QRectF(shown.topLeft() * scale, shown.size() * scale));
    }
    const QRect selection = spanned(m_startPoint, m_endPoint);
    QPainterPath dimmed;
    // Odd-even filling leaves the inner rectangle out of the veil. The picture is drawn anew
    // beneath it each time, so the dimming does not build up.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(rect());
    // drawRect's outline reaches one column and row past the rectangle, so the clear hole is made
    // one larger to hold the frame.
    if (selection.isValid())
        dimmed.addRect(selection.adjusted(0, 0, 1, 1));
    painter.fillPath(dimmed, QColor(0, 0, 0, 128));
    if (selection.isValid()) {
        painter.setPen(QPen(Qt::red, 1.0));
        painter.drawRect(selection);
    }
}

void ScreenRegionView::repaintSelection()
{
    // Only the old and the new selection with their frames change: the dimming elsewhere stays.
    const QRect selection = spanned(m_startPoint, m_endPoint);
    // The old area is repainted too, or its frame and clear hole would stay behind when the
    // selection shrinks.
    update(QRegion(m_paintedSelection.adjusted(-1, -1, 2, 2)) + QRegion(selection.adjusted(-1, -1, 2, 2)));
    m_paintedSelection = selection;
}

QPoint ScreenRegionView::insideView(QPointF point) const
{
    // A drag may go on past the screen's edge, where the frozen picture ends.
    return { qBound(0, int(std::lround(point.x())), width()), qBound(0, int(std::lround(point.y())), height()) };
}

void ScreenRegionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (m_cancelBlock) {
            // The block runs from a copy, which stays valid even if the member is replaced during
            // the call.
            const CancelBlock block = m_cancelBlock;
            block();
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_startPoint = insideView(event->position());
}

void ScreenRegionView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_endPoint = insideView(event->position());
    repaintSelection();
}

void ScreenRegionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // Taken again here, since a release can come without a move before it.
    m_endPoint = insideView(event->position());
    calculateScreenshotSize();
}

void ScreenRegionView::calculateScreenshotSize()
{
    // A plain click has equal points and a width of 0, so it gives no cut.
    const std::optional<QRect> cut = RegionGeometry::captureRect({ m_startPoint, m_endPoint });
    if (!cut) {
        // No selection: the earlier one, its image and toolbar stay as they were.
        m_startPoint = m_finishedStart;
        m_endPoint = m_finishedEnd;
        repaintSelection();
        return;
    }
    // Remembered before the completion runs, so a later click falls back to this selection.
    m_finishedStart = m_startPoint;
    m_finishedEnd = m_endPoint;
    repaintSelection();
    const QImage image = captureBackgroundImage(*cut);
    if (m_completion) {
        const Completion completion = m_completion;
        completion(image, m_startPoint, m_endPoint);
    }
}
