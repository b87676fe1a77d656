#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

// The selection view of the screen-region capture: it shows the screen as it was when the
// capture opened, dimmed outside the dragged rectangle, which has a red frame. A finished
// drag hands the frozen pixels of the rectangle (less the band of RegionGeometry) to the
// completion. Points are the view's own (it covers its screen).
class ScreenRegionView : public QWidget
{
    Q_OBJECT

public:
    using Completion = std::function<void(const QImage &image, QPoint start, QPoint end)>;
    using CancelBlock = std::function<void()>;

    ScreenRegionView(QWidget *parent, QImage frozenScreen);

    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    // Called on a right click.
    void setCancelBlock(CancelBlock block) { m_cancelBlock = std::move(block); }

    QPoint startPoint() const { return m_startPoint; }
    QPoint endPoint() const { return m_endPoint; }
    // The frozen pixels under a rectangle of the view; null when none lie under it.
    QImage captureBackgroundImage(const QRect &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // At mouse-up: the capture of the selection, when it is one.
    void calculateScreenshotSize();
    void repaintSelection();
    QPoint insideView(QPointF point) const;
    qreal pixelsPerPoint() const;

    QImage m_frozenScreen;
    QPoint m_startPoint;
    QPoint m_endPoint;
    // The last drag that made a capture: shown again when a later one makes none.
    QPoint m_finishedStart;
    QPoint m_finishedEnd;
    // The selection as last asked to be painted; invalid for none.
    QRect m_paintedSelection;
    bool m_dragging = false;
    Completion m_completion;
    CancelBlock m_cancelBlock;
};
