/*
 * Draws a text link by hand, with the title in a font of fixed pixel size, measured for the size
 * hint and painted without a frame.
 */
#include "translate/window/LinkButton.h"

#include <QPainter>

LinkButton::LinkButton(const QString &title, int fontPixels, const QColor &colour, QWidget *parent)
    : QAbstractButton(parent)
    , m_colour(colour)
{
    QFont titleFont = font();
    titleFont.setPixelSize(fontPixels);
    setFont(titleFont);
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize LinkButton::sizeHint() const
{
    // No padding is added. An empty title gives width 0 but still the height of one line.
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(text()), metrics.height());
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A pressed link dims, as a momentary-change button shows its press.
    painter.setPen(isDown() ? m_colour.lighter(150) : m_colour);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
