#pragma once

#include "translate/snapshot/Image.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QScreen;
class SnipFocusView;

// What a snapshot window shows: its screen's frozen image, the rectangle the user drags
// with the left button, and the magnifier. The drag ends with the rectangle's pixels, cut
// from the frozen image, or with none when a side is under 5 points.
class SnipViewController : public QWidget
{
public:
    using StartBlock = std::function<void()>;
    using EndBlock = std::function<void(std::optional<Image> image)>;

    // window: the snapshot window that covers the screen; image: the screen as it was,
    // one pixel per pixel of the screen.
    SnipViewController(QScreen *screen, QWidget *window, Image image);

    QScreen *screen() const { return m_screen; }
    QWidget *window() const { return m_window; }
    const Image &image() const { return m_image; }
    void setStartBlock(StartBlock block) { m_startBlock = std::move(block); }
    void setEndBlock(EndBlock block) { m_endBlock = std::move(block); }
    bool isStart() const { return m_isStart; }
    QPoint startPoint() const { return m_startPoint; }
    QPoint endPoint() const { return m_endPoint; }
    // The selection in window coordinates, whole points.
    QRect targetRect() const { return m_targetRect; }
    QWidget *rectView() const { return m_rectView; }
    SnipFocusView *focusView() const { return m_focusView; }

    void updateRectFrame();
    // Places the magnifier at the pointer and refreshes it; nothing while it is hidden.
    void updateFocusFrame();
    void showAndUpdateFocusView();
    void hiddenFocusView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<Image> crop() const;

    QPointer<QScreen> m_screen;
    QPointer<QWidget> m_window;
    Image m_image;
    StartBlock m_startBlock;
    EndBlock m_endBlock;
    bool m_isStart = false;
    QWidget *m_rectView = nullptr;
    SnipFocusView *m_focusView = nullptr;
    QPoint m_startPoint;
    QPoint m_endPoint;
    QRect m_targetRect;
};
