#pragma once

#include <QColor>

class QRect;
class QWidget;
class TextView;

// What the query and result boxes share: a text view over a strip of StripHeight that
// holds the copy button.
namespace TextStrip
{

constexpr int StripHeight = 36;
constexpr int CopyButtonLeft = 12;
constexpr int CopyButtonBottom = 6;

// The copy button's place in a box of that size.
QRect copyButtonFrame(const QWidget &box);
// A text view that scrolls vertically only, its scroll bar shown when needed.
void styleScrolling(TextView &view);
void setColours(TextView &view, const QColor &background, const QColor &text);

} // namespace TextStrip
