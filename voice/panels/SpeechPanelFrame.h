#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where the speech panel goes on the screen under the pointer (screen coordinates, y down).
namespace SpeechPanelFrame
{

inline constexpr QSize PlainSize { 278, 120 };
inline constexpr QSize TranslateSize { 500, 700 };
inline constexpr int RightMargin = 10;
// The plain strip sits 10 above the voice overlay, whose bottom is 80 above the screen's.
inline constexpr int PlainBottomMargin = 144;
inline constexpr int TranslateTopMargin = 30;

// The last screen whose area holds the point (right and bottom edges outside), else the
// primary screen.
QRect screenUnder(const QList<QRect> &screens, const QRect &primary, const QPoint &pointer);
// Both layouts keep to the chosen screen's own origin, wherever it lies in the desktop.
QRect frameOn(const QRect &screen, bool translateLayout);

} // namespace SpeechPanelFrame
