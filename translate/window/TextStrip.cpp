/*
 * Places the copy button and sets up a text view's scrolling and colours, keeping no state between
 * calls.
 */
#include "translate/window/TextStrip.h"

#include "translate/window/ImageButtons.h"
#include "ui/kit/TextView.h"

namespace TextStrip
{

QRect copyButtonFrame(const QWidget &box)
{
    // In a box 200 high the button's bottom edge lies at 194.
    return QRect(CopyButtonLeft, box.height() - CopyButtonBottom - ImageButtonSide, ImageButtonSide, ImageButtonSide);
}

void styleScrolling(TextView &view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setLineWrapMode(QTextEdit::WidgetWidth);
    // The inset around the text shows the view's own background.
    view.setAutoFillBackground(true);
}

void setColours(TextView &view, const QColor &background, const QColor &text)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, background);
    // Window as well as Base, as the background that styleScrolling has filled takes the Window
    // colour.
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, text);
    view.setPalette(palette);
}

} // namespace TextStrip
