#include "voice/panels/SpeechPanelFrame.h"

#include <gtest/gtest.h>

namespace
{

const QRect Primary(0, 0, 1920, 1080);

TEST(SpeechPanelFrame, TheScreenUnderThePointerIsTheLastThatHoldsIt)
{
    const QList<QRect> screens = { Primary, QRect(1920, 0, 1280, 1024), QRect(0, 0, 800, 600) };
    struct Case {
        QPoint pointer;
        QRect screen;
    };
    const QList<Case> cases = {
        { { 1000, 700 }, Primary }, { { 100, 100 }, QRect(0, 0, 800, 600) }, // overlapping screens: the last one
        { { 1920, 10 }, QRect(1920, 0, 1280, 1024) }, // the left edge belongs to the screen
        { { 3200, 10 }, Primary }, // the right edge does not: no screen, the primary one
        { { 2000, 1050 }, Primary }, // below the right screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        EXPECT_EQ(SpeechPanelFrame::screenUnder(screens, Primary, c.pointer), c.screen);
    }
}

// Both layouts keep to their screen's own origin, also for screens above, below or left
// of the primary one.
TEST(SpeechPanelFrame, BothLayoutsSitAtTheRightEdgeOfTheirOwnScreen)
{
    struct Case {
        QRect screen;
        QRect plain;
        QRect translate;
    };
    const QList<Case> cases = {
        { Primary, { 1632, 816, 278, 120 }, { 1410, 30, 500, 700 } },
        { { 0, 1080, 1920, 1080 }, { 1632, 1896, 278, 120 }, { 1410, 1110, 500, 700 } },
        { { 0, -900, 1440, 900 }, { 1152, -264, 278, 120 }, { 930, -870, 500, 700 } },
        { { -1280, 0, 1280, 1024 }, { -288, 760, 278, 120 }, { -510, 30, 500, 700 } },
        { { 1920, 200, 1280, 1024 }, { 2912, 960, 278, 120 }, { 2690, 230, 500, 700 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x() << "," << c.screen.y());
        EXPECT_EQ(SpeechPanelFrame::frameOn(c.screen, false), c.plain);
        EXPECT_EQ(SpeechPanelFrame::frameOn(c.screen, true), c.translate);
    }
}

} // namespace
