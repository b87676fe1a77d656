#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// A window without a title bar: a left-button drag on its background (what no control
// takes) moves it with the pointer.
class DraggableWindow : public QWidget
{
public:
    explicit DraggableWindow(Qt::WindowFlags flags);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the pointer holds the window, from its top-left corner, while dragged.
    std::optional<QPoint> m_grabOffset;
};
