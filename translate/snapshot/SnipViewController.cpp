/*
 * Paints a frozen screen and turns a left-button drag on it into a cropped image. Press and move
 * events record global points; updateRectFrame makes them a rectangle in window coordinates, and
 * release hands the pixels under it, or none, to the end block. The magnifier is refreshed on each
 * move of a drag and whenever updateFocusFrame is called from outside. Blocks are copied before
 * they are called, because a block may clear or replace the stored one while it runs.
 */
#include "translate/snapshot/SnipViewController.h"

#include "base/util/AppLog.h"
#include "translate/snapshot/SnipFocusGeometry.h"
#include "translate/snapshot/SnipFocusView.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace
{

const QColor selectionBlue(0x00, 0x7A, 0xFF);

// The selection: a tinted rectangle with a border.
class SelectionView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor tint = selectionBlue;
        tint.setAlphaF(0.2f);
        painter.fillRect(rect(), tint);
        painter.setPen(selectionBlue);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QPoint rounded(QPointF point)
{
    return { int(std::round(point.x())), int(std::round(point.y())) };
}

QByteArray describe(const QWidget *window)
{
    if (!window)
        return QByteArrayLiteral("(no window)");
    const QRect frame = window->geometry();
    return QStringLiteral("<SnipWindow %1 {{%2, %3}, {%4, %5}}>")
        .arg(window->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .toUtf8();
}

} // namespace

SnipViewController::SnipViewController(QScreen *screen, QWidget *window, Image image)
    : QWidget(window)
    , m_screen(screen)
    , m_window(window)
    , m_image(std::move(image))
{
    setMouseTracking(true);
    // Qt does not clear the background before a paint, so paintEvent has to cover the whole
    // exposed area in both of its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_rectView = new SelectionView(this);
    m_rectView->setGeometry(QRect());
    // Mouse events pass through the rectangle, and likewise the magnifier, to this view, which
    // handles the whole drag.
    m_rectView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusView = new SnipFocusView(this);
    m_focusView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SnipViewController::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_image.hasPixels()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The frozen pixels at the screen's own size.
    const QRectF shown = event->rect();
    // Image pixels per point of the view: 3840 pixels over a width of 1920 give 2, so an exposed
    // area at (100, 50) is read from (200, 100). The lower bound of 1 avoids a division by zero.
    const qreal scale = m_image.pixels.width() / qMax(1.0, qreal(width()));
    painter.drawImage(shown, m_image.pixels, QRectF(shown.topLeft() * scale, shown.size() * scale));
}

void SnipViewController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    AppLog("鼠标按下 %s", describe(m_window).constData());
    m_isStart = true;
    m_startPoint = rounded(event->globalPosition());
    if (m_startBlock) {
        const StartBlock block = m_startBlock;
        block();
    }
}

void SnipViewController::mouseMoveEvent(QMouseEvent *event)
{
    // Moves without a drag change nothing here.
    if (!m_isStart)
        return;
    m_endPoint = rounded(event->globalPosition());
    // The rectangle comes first, since the magnifier's size text is read from m_targetRect.
    updateRectFrame();
    updateFocusFrame();
}

void SnipViewController::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    AppLog("鼠标起来 %s", describe(m_window).constData());
    // A release counts only after a press on this view.
    if (!m_isStart)
        return;
    // Cleared before the block runs, so isStart() already tells the block that the drag is over.
    m_isStart = false;
    const bool tooSmall = m_targetRect.width() < 5 || m_targetRect.height() < 5;
    const std::optional<Image> image = tooSmall ? std::nullopt : crop();
    // The block may end the session and close this window: nothing of it is touched after.
    if (m_endBlock) {
        const EndBlock block = m_endBlock;
        block(image);
    }
}

void SnipViewController::updateRectFrame()
{
    // One-point squares make both ends count and let the drag go in any direction: from (100, 100)
    // to (90, 120) spans 11 by 21 points at (90, 100).
    const QRect spanned = QRect(m_startPoint, QSize(1, 1)).united(QRect(m_endPoint, QSize(1, 1)));
    const QRect frame = m_window ? m_window->geometry() : QRect();
    const QRect clipped = spanned.intersected(frame);
    // From global to window coordinates: on a screen that starts at x 1920, a left edge of 2000
    // becomes 80.
    m_targetRect = clipped.isEmpty() ? QRect() : clipped.translated(-frame.topLeft());
    m_rectView->setGeometry(m_targetRect);
}

std::optional<Image> SnipViewController::crop() const
{
    // If the screen is gone the ratio of 0 makes the pixel rectangle empty, and the crop ends with
    // none.
    const qreal ratio = m_screen ? m_screen->devicePixelRatio() : 0.0;
    // At ratio 1.5 a selection at x 10, 101 points wide, runs from 15 to 166.5 and is cut as 152
    // pixels.
    const QRect pixels
        = SnipFocus::integralRect(QRectF(QPointF(m_targetRect.topLeft()) * ratio, QSizeF(m_targetRect.size()) * ratio));
    // QImage::copy would fill any part outside the image with blank pixels, so such a rectangle is
    // refused.
    if (pixels.isEmpty() || !m_image.pixels.rect().contains(pixels)) {
        AppLog("截取图片异常 %s", "the selection lies outside the frozen screen");
        return std::nullopt;
    }
    return Image { m_image.pixels.copy(pixels), QSizeF(pixels.size()) };
}

void SnipViewController::updateFocusFrame()
{
    if (m_focusView->isHidden() || !m_window)
        return;
    const QRect frame = m_window->geometry();
    // The pointer is asked for directly, so callers without a mouse event can refresh the
    // magnifier too.
    const QPoint focus = SnipFocus::focusPoint(QCursor::pos(), frame);
    m_focusView->setGeometry(SnipFocus::frameAt(focus, frame.size()));
    m_focusView->locationTextField()->setText(SnipFocus::locationText(focus));
    m_focusView->sizeTextFiled()->setText(SnipFocus::sizeText(m_isStart, m_targetRect));
    const qreal ratio = m_screen ? m_screen->devicePixelRatio() : 1.0;
    m_focusView->setSample(SnipFocus::sample(m_image.pixels, focus, frame.size(), ratio));
}

void SnipViewController::showAndUpdateFocusView()
{
    // Has to come before updateFocusFrame, which returns at once while the magnifier is hidden.
    m_focusView->show();
    m_focusView->raise();
    updateFocusFrame();
}

void SnipViewController::hiddenFocusView()
{
    m_focusView->hide();
}
