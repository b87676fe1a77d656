#pragma once

#include <QPointF>
#include <QSizeF>

// A frame (origin and size) with the edge, centre and corner accessors of views and windows.
// Flipped frames have their y axis pointing down (the top edge is at y), as every Qt widget
// has; unflipped ones point up (the top edge is at y + h), as the window accessors count
// screen positions. Each setter changes the named fields and keeps the rest.
class Frame
{
public:
    Frame(double x, double y, double width, double height, bool flipped)
        : m_x(x)
        , m_y(y)
        , m_width(width)
        , m_height(height)
        , m_flipped(flipped)
    {
    }

    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    bool isFlipped() const { return m_flipped; }
    double left() const { return m_x; }
    double right() const { return m_x + m_width; }
    double top() const { return m_flipped ? m_y : m_y + m_height; }
    double bottom() const { return m_flipped ? m_y + m_height : m_y; }
    double centerX() const { return m_x + m_width / 2; }
    double centerY() const { return m_y + m_height / 2; }
    QPointF origin() const { return { m_x, m_y }; }
    QSizeF size() const { return { m_width, m_height }; }
    QPointF center() const { return { centerX(), centerY() }; }
    QPointF topLeft() const { return { left(), top() }; }
    QPointF leftBottom() const { return { left(), bottom() }; }
    QPointF bottomRight() const { return { right(), bottom() }; }
    QPointF topRight() const { return { right(), top() }; }
    double minX() const { return qMin(m_x, m_x + m_width); }
    double midY() const { return centerY(); }

    void setX(double value) { m_x = value; }
    void setY(double value) { m_y = value; }
    void setWidth(double value) { m_width = value; }
    void setHeight(double value) { m_height = value; }
    void setLeft(double value) { m_x = value; }
    void setRight(double value) { m_x = value - m_width; }
    void setTop(double value) { m_y = m_flipped ? value : value - m_height; }
    void setBottom(double value) { m_y = m_flipped ? value - m_height : value; }
    void setCenterX(double value) { m_x = value - m_width / 2; }
    void setCenterY(double value) { m_y = value - m_height / 2; }
    void setOrigin(QPointF point)
    {
        m_x = point.x();
        m_y = point.y();
    }
    void setSize(QSizeF size)
    {
        m_width = size.width();
        m_height = size.height();
    }
    void setCenter(QPointF point)
    {
        setCenterX(point.x());
        setCenterY(point.y());
    }
    void setTopLeft(QPointF point)
    {
        setLeft(point.x());
        setTop(point.y());
    }
    void setLeftBottom(QPointF point)
    {
        setLeft(point.x());
        setBottom(point.y());
    }
    void setBottomRight(QPointF point)
    {
        setRight(point.x());
        setBottom(point.y());
    }
    void setTopRight(QPointF point)
    {
        setRight(point.x());
        setTop(point.y());
    }

    bool operator==(const Frame &) const = default;

private:
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    bool m_flipped;
};
