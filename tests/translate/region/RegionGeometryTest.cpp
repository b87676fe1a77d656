/*
 * Pins down the arithmetic of the region capture with tables of cases: the pixels a drag takes,
 * the place of the toolbar beside it, and the screen a pointer belongs to. The functions are
 * called directly with plain numbers, so the cases need no window or event loop. A failing row
 * names itself, through its trace or the streamed point.
 */
#include "translate/region/RegionGeometry.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using RegionGeometry::Selection;

// The two corners give the same rectangle in either order: it starts one point after the smaller
// coordinate and stops before the larger. From 100 to 300 that is 101 to 299, so 300 - 100 - 1 =
// 199 wide. A difference of 1 or 0 leaves no pixels, and the answer is then nullopt, not an empty
// rectangle.
TEST(RegionGeometry, TheCaptureLeavesOutABandAlongTheLeftAndTopEdgesWhateverTheDragsDirection)
{
    const struct {
        const char *name;
        Selection selection;
        std::optional<QRect> capture;
    } cases[] = {
        { "down and right", { { 100, 100 }, { 300, 200 } }, QRect(101, 101, 199, 99) },
        { "up and left", { { 300, 200 }, { 100, 100 } }, QRect(101, 101, 199, 99) },
        { "down and left", { { 300, 100 }, { 100, 200 } }, QRect(101, 101, 199, 99) },
        { "up and right", { { 100, 200 }, { 300, 100 } }, QRect(101, 101, 199, 99) },
        { "from the corner", { { 0, 0 }, { 2, 2 } }, QRect(1, 1, 1, 1) },
        { "a click", { { 100, 100 }, { 100, 100 } }, std::nullopt },
        { "one point wide", { { 100, 100 }, { 101, 400 } }, std::nullopt },
        { "flat", { { 100, 100 }, { 400, 100 } }, std::nullopt },
        { "one point high", { { 100, 100 }, { 400, 101 } }, std::nullopt },
        { "two points high", { { 100, 100 }, { 400, 102 } }, QRect(101, 101, 299, 1) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionGeometry::captureRect(c.selection), c.capture);
    }
}

TEST(RegionGeometry, TheToolbarStaysOnTheOverlay)
{
    // The bar is 160 x 40, 2 points off the selection. An end at 1038 gives 1040 + 40 = 1080 and
    // just fits; 1039 gives 1081, so the bar goes above, at 900 - 2 - 40 = 858. From a top of 20
    // that would be -22, so it ends at 1080 - 40 = 1040 instead.
    const QSize screen(1920, 1080);
    const struct {
        const char *name;
        Selection selection;
        QRect toolbar;
    } cases[] = {
        { "under the selection, right edges aligned", { { 100, 100 }, { 300, 200 } }, QRect(140, 202, 160, 40) },
        { "the same for the other direction", { { 300, 200 }, { 100, 100 } }, QRect(140, 202, 160, 40) },
        { "just room below", { { 100, 900 }, { 300, 1038 } }, QRect(140, 1040, 160, 40) },
        { "no room below: above", { { 100, 900 }, { 300, 1039 } }, QRect(140, 858, 160, 40) },
        { "at the bottom edge: above", { { 100, 700 }, { 300, 1080 } }, QRect(140, 658, 160, 40) },
        { "no room either side: inside", { { 100, 20 }, { 300, 1060 } }, QRect(140, 1040, 160, 40) },
        { "narrow at the left edge", { { 0, 100 }, { 50, 200 } }, QRect(0, 202, 160, 40) },
        { "narrow selection", { { 500, 100 }, { 550, 200 } }, QRect(390, 202, 160, 40) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegionGeometry::toolbarRect(c.selection, screen), c.toolbar);
    }
}

TEST(RegionGeometry, TheScreenUnderThePointerOrTheNearest)
{
    const QList<QRect> screens = { QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024) };
    const struct {
        QPoint pointer;
        int screen;
    } cases[] = {
        { { 0, 0 }, 0 },
        { { 1919, 1079 }, 0 },
        { { 1920, 200 }, 1 },
        { { 3199, 1223 }, 1 },
        // Outside every screen: below the first, beside the second, above both.
        { { 500, 1500 }, 0 },
        { { 3500, 700 }, 1 },
        { { 2500, 100 }, 1 },
        { { -50, -50 }, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RegionGeometry::screenIndexFor(c.pointer, screens), c.screen)
            << c.pointer.x() << ", " << c.pointer.y();
    // With no screens there is no nearest one either, so a caller has to check for -1 before
    // indexing.
    EXPECT_EQ(RegionGeometry::screenIndexFor({ 10, 10 }, {}), -1);
}

} // namespace
