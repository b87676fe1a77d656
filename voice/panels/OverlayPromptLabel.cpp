/*
 * Chooses between two places for the prompt and draws it there. The layout is a free function of
 * its arguments, and the label computes it anew at each paint, so a changed text, font or size
 * needs no other call.
 */
#include "voice/panels/OverlayPromptLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{

constexpr int Margin = 4;
constexpr int WrappedFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

OverlayPromptLayout overlayPromptLayout(
    const QString &text, const QFont &font, const QSize &strip, int iconWidth, int barsLeft)
{
    // pixelSize() is -1 for a font set in points; the font's height then stands in for it.
    const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    const QRect beside(iconWidth + Margin, Margin, barsLeft - iconWidth - 2 * Margin, strip.height() - 2 * Margin);
    const int width = QFontMetrics(font).horizontalAdvance(text);
    // With a strip 278 wide, an icon of 54 and barsLeft 200, the free span runs from 58 to 196. A
    // text 100 wide would span 89 to 189 and stays centred; one 130 wide would end at 204 and is
    // wrapped.
    const int centredLeft = (strip.width() - width) / 2;
    if (centredLeft >= beside.left() && centredLeft + width <= beside.left() + beside.width())
        return { QRect(QPoint(0, 0), strip), pixelSize, false };
    QFont sized = font;
    // The minimum size is not measured: it is what remains when no larger size fits.
    for (int size = pixelSize; size > OverlayPromptLabel::MinimumPixelSize; --size) {
        sized.setPixelSize(size);
        const QRect needed = QFontMetrics(sized).boundingRect(beside, WrappedFlags, text);
        if (needed.width() <= beside.width() && needed.height() <= beside.height())
            return { beside, size, true };
    }
    return { beside, OverlayPromptLabel::MinimumPixelSize, true };
}

OverlayPromptLabel::OverlayPromptLabel(int iconWidth, int barsLeft, QWidget *parent)
    : QLabel(parent)
    , m_iconWidth(iconWidth)
    , m_barsLeft(barsLeft)
{
}

void OverlayPromptLabel::paintEvent(QPaintEvent *)
{
    const OverlayPromptLayout layout = overlayPromptLayout(text(), font(), size(), m_iconWidth, m_barsLeft);
    QFont sized = font();
    sized.setPixelSize(layout.pixelSize);
    QPainter painter(this);
    painter.setFont(sized);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(layout.rect, layout.wrapped ? WrappedFlags : int(Qt::AlignCenter), text());
}
