/*
 * Checks where an icon is placed beside the pointer, in two steps: find the screen whose frame
 * holds the point, then clamp the icon's top-left corner into that screen's visible area. The
 * index from the first step selects the rectangle for the second, so the lists of frames and
 * visible areas must keep the same order.
 */
#include "translate/selection/IconPlacement.h"

#include <gtest/gtest.h>

namespace
{

// Two screens side by side: the primary 1920 x 1080, and a 1280 x 1024 one to its right
// whose top 24 pixels hold a panel.
const QRect Primary { 0, 0, 1920, 1080 };
const QRect Second { 1920, 0, 1280, 1024 };
const QRect SecondVisible { 1920, 24, 1280, 1000 };
const QList<QRect> Frames { Primary, Second };
const QList<QRect> Visible { Primary, SecondVisible };
const QSize Icon { 36, 36 };

TEST(IconPlacement, TheEdgesOfARectangleAreInsideItOnlyByTheInclusiveTest)
{
    struct Case {
        QPoint point;
        bool inclusive;
        bool halfOpen;
    };
    // The rectangle's edges are at 10 + 100 = 110 and 20 + 50 = 70. The inclusive test accepts
    // both, while QRect::contains stops at 109 and 69.
    const QRect rect { 10, 20, 100, 50 };
    for (const Case &c : { Case { { 10, 20 }, true, true }, Case { { 110, 70 }, true, false },
             Case { { 110, 20 }, true, false }, Case { { 10, 70 }, true, false }, Case { { 9, 20 }, false, false },
             Case { { 111, 70 }, false, false }, Case { { 60, 71 }, false, false } }) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(RectContainsPointInclusive(rect, c.point), c.inclusive);
        EXPECT_EQ(rect.contains(c.point), c.halfOpen);
    }
}

TEST(IconPlacement, TheIconKeepsTenPixelsInsideTheVisibleAreaOfTheScreenUnderThePointer)
{
    struct Case {
        const char *name;
        QPoint mouse;
        QSize frame;
        std::optional<qsizetype> screen;
        QPoint topLeft;
    };
    // On the first screen a 36-pixel icon may reach 1080 - 10 - 36 = 1034 down; on the second, x
    // runs from 1930 to 3154 and y from 34 to 978. At x = 1920 both frames match inclusively and
    // the second wins. For the oversized window the right limit beats the left, 1920 - 10 - 2000 =
    // -90, and the top beats the bottom.
    const QList<Case> cases {
        { "in the middle, as it is", { 800, 400 }, Icon, 0, { 800, 400 } },
        { "bottom-left corner", { 0, 1079 }, Icon, 0, { 10, 1034 } },
        { "top edge", { 500, 0 }, Icon, 0, { 500, 10 } },
        { "bottom edge, outside by the half-open test", { 500, 1080 }, Icon, 0, { 500, 1034 } },
        { "the edge between the screens belongs to the second", { 1920, 500 }, Icon, 1, { 1930, 500 } },
        { "right edge of the second screen", { 3200, 500 }, Icon, 1, { 3154, 500 } },
        { "under the second screen's panel", { 2000, 10 }, Icon, 1, { 2000, 34 } },
        { "bottom-right of the second screen", { 3199, 1023 }, Icon, 1, { 3154, 978 } },
        { "a window larger than the screen ends at the right and top limits", { 800, 400 }, { 2000, 1200 }, 0,
            { -90, 10 } },
        { "below the second screen, on no screen", { 2500, 1050 }, Icon, std::nullopt, {} },
        { "far away", { 5000, 5000 }, Icon, std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<qsizetype> screen = screenIndexForPoint(Frames, c.mouse);
        ASSERT_EQ(screen, c.screen);
        // Without a screen there is no visible area to clamp to, so the row ends with the missing
        // index.
        if (screen) {
            EXPECT_EQ(clampedIconTopLeft(c.mouse, c.frame, Visible.at(*screen)), c.topLeft);
        }
    }
}

} // namespace
