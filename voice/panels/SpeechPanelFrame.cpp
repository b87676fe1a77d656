/*
 * Finds the screen that holds the pointer and places the panel against its right edge, near the
 * top for the translate layout and above the bottom for the plain strip.
 */
#include "voice/panels/SpeechPanelFrame.h"

#include <algorithm>

namespace SpeechPanelFrame
{

QRect screenUnder(const QList<QRect> &screens, const QRect &primary, const QPoint &pointer)
{
    const auto found
        = std::find_if(screens.crbegin(), screens.crend(), [&pointer](const QRect &s) { return s.contains(pointer); });
    return found == screens.crend() ? primary : *found;
}

QRect frameOn(const QRect &screen, bool translateLayout)
{
    if (translateLayout) {
        return QRect(
            QPoint(screen.x() + screen.width() - TranslateSize.width() - RightMargin, screen.y() + TranslateTopMargin),
            TranslateSize);
    }
    // On a 1920 by 1080 screen at the origin, x is 1920 - 278 - 10 = 1632 and y is 1080 - 144 -
    // 120 = 816.
    return QRect(QPoint(screen.x() + screen.width() - PlainSize.width() - RightMargin,
                     screen.y() + screen.height() - PlainBottomMargin - PlainSize.height()),
        PlainSize);
}

} // namespace SpeechPanelFrame
