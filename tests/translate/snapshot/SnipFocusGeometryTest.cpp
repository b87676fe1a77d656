/*
 * Checks the magnifier's arithmetic without opening a window: where its frame goes beside the
 * pointer, how a screen position becomes a point in a window, what its labels say and which pixels
 * it samples. The placement, pointer and edge checks are tables whose rows run as separate tests.
 * The sample checks use a capture whose pixels encode their own position, so a sample taken from
 * the wrong place shows as a wrong colour.
 */
#include "translate/snapshot/SnipFocusGeometry.h"

#include <gtest/gtest.h>

namespace
{

const QSize window(1920, 1080);

struct PlacementCase {
    const char *name;
    QPoint focus;
    QRect frame;
};

// Named by its case in the test list.
void PrintTo(const PlacementCase &value, std::ostream *out)
{
    *out << value.name;
}

class MagnifierPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(MagnifierPlacement, SitsBesideThePointerAndOnTheWindow)
{
    // The frame also keeps 17 points from the window's edge. At y 914 it ends at 914 + 17 + 132 =
    // 1063, exactly 17 short of 1080, and stays below; at 915 it moves above, to 915 - 17 - 132 =
    // 766, and to the right, to 960 + 17 = 977. In the same way x 134 leaves 17 on the left and x
    // 133 sends it right.
    EXPECT_EQ(SnipFocus::frameAt(GetParam().focus, window), GetParam().frame);
}

// The magnifier is 100 × 132 and keeps 17 points from the pointer.
INSTANTIATE_TEST_SUITE_P(Table, MagnifierPlacement,
    ::testing::Values(
        // Its top-right corner 17 left of and 17 below the pointer.
        PlacementCase { "Middle", { 960, 540 }, { 843, 557, 100, 132 } },
        PlacementCase { "JustRoomBelow", { 960, 914 }, { 843, 931, 100, 132 } },
        // Its bottom-left corner 17 right of and 17 above the pointer.
        PlacementCase { "NearTheBottom", { 960, 915 }, { 977, 766, 100, 132 } },
        PlacementCase { "JustRoomLeft", { 134, 540 }, { 17, 557, 100, 132 } },
        PlacementCase { "NearTheLeft", { 133, 540 }, { 150, 557, 100, 132 } },
        PlacementCase { "NearTheRightOnly", { 1900, 540 }, { 1783, 557, 100, 132 } },
        PlacementCase { "BottomRight", { 1900, 1000 }, { 1783, 851, 100, 132 } },
        PlacementCase { "TopLeftCorner", { 0, 0 }, { 17, 17, 100, 132 } }),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.name); });

struct PointerCase {
    const char *name;
    // In screen coordinates, like windowFrame; focus is counted from the frame's top-left corner.
    QPointF pointer;
    QRect windowFrame;
    QPoint focus;
};

// Named by its case in the test list.
void PrintTo(const PointerCase &value, std::ostream *out)
{
    *out << value.name;
}

class MagnifierPointer : public ::testing::TestWithParam<PointerCase>
{
};

TEST_P(MagnifierPointer, IsClampedIntoTheWindowCountedFromItsCornerAndRounded)
{
    // For (2000, 1050) in a 1024-high window at x 1920, x becomes 2000 - 1920 = 80 and y is cut to
    // 1024. The far edge itself is allowed, so a focus can lie one past the last pixel row, 1023.
    EXPECT_EQ(SnipFocus::focusPoint(GetParam().pointer, GetParam().windowFrame), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(Table, MagnifierPointer,
    ::testing::Values(PointerCase { "Inside", { 300, 400 }, { 0, 0, 1920, 1080 }, { 300, 400 } },
        PointerCase { "SecondScreen", { 1925, 5 }, { 1920, 0, 1280, 1024 }, { 5, 5 } },
        PointerCase { "BelowAShorterScreen", { 2000, 1050 }, { 1920, 0, 1280, 1024 }, { 80, 1024 } },
        PointerCase { "LeftOfTheWindow", { -50, 2000 }, { 0, 0, 1920, 1080 }, { 0, 1080 } },
        PointerCase { "HalvesAwayFromZero", { 10.5, 20.5 }, { 0, 0, 1920, 1080 }, { 11, 21 } }),
    [](const ::testing::TestParamInfo<PointerCase> &info) { return std::string(info.param.name); });

TEST(MagnifierLabels, ThePositionFromTheTopLeftAndTheSizeOnlyDuringADrag)
{
    EXPECT_EQ(SnipFocus::locationText({ 0, 0 }), QStringLiteral("坐标: (0, 0)"));
    EXPECT_EQ(SnipFocus::locationText({ 1919, 7 }), QStringLiteral("坐标: (1919, 7)"));
    EXPECT_EQ(SnipFocus::sizeText(true, { 100, 100, 5, 101 }), QStringLiteral("尺寸: (5, 101)"));
    EXPECT_EQ(SnipFocus::sizeText(false, { 100, 100, 5, 101 }), QStringLiteral("尺寸: (0, 0)"));
}

// A capture whose every pixel tells its place.
QImage placeCapture(QSize size)
{
    // Blue carries the multiples of 256, so places 256 apart still differ: (500, 300) gives red
    // 244, green 44 and blue 1 * 16 + 1 = 17. Colours stay unique up to 4096 by 4096, which covers
    // the 3840 by 2160 capture of the ratio 2 case.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

TEST(MagnifierSample, AroundThePointerItIsTheCaptureItself)
{
    const QImage capture = placeCapture(window);

    const Image sample = SnipFocus::sample(capture, { 500, 300 }, window, 1.0);

    EXPECT_EQ(sample.pointSize, QSizeF(20, 20));
    // The 20-point square starts 10 before the focus both ways: 500 - 10 = 490 and 300 - 10 = 290.
    EXPECT_EQ(sample.pixels.convertToFormat(QImage::Format_RGB32), capture.copy(490, 290, 20, 20));
}

struct EdgeCase {
    const char *name;
    QPoint focus;
    qreal ratio;
};

// Named by its case in the test list.
void PrintTo(const EdgeCase &value, std::ostream *out)
{
    *out << value.name;
}

class MagnifierSampleAtAnEdge : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(MagnifierSampleAtAnEdge, IsBlackWhereTheCaptureEnds)
{
    const qreal ratio = GetParam().ratio;
    const QSize pixels = window * ratio;
    const QImage capture = placeCapture(pixels);
    const QPoint focus = GetParam().focus;

    const Image sample = SnipFocus::sample(capture, focus, window, ratio);

    const int side = int(20 * ratio);
    ASSERT_EQ(sample.pixels.size(), QSize(side, side));
    // pointSize counts capture pixels here, not window points: at ratio 2 it is 40 by 40 for 20
    // points of the window.
    EXPECT_EQ(sample.pointSize, QSizeF(side, side));
    const QPoint origin = (focus - QPoint(10, 10)) * ratio;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QPoint place = origin + QPoint(x, y);
            // At focus (0, 0) and ratio 2 the origin is (-20, -20), so rows and columns 0 to 19
            // are black and sample pixel (20, 20) is capture pixel (0, 0).
            const QRgb expected = QRect(QPoint(0, 0), pixels).contains(place) ? capture.pixel(place) : qRgb(0, 0, 0);
            // Setting the alpha bits on both sides leaves only the colours to compare.
            ASSERT_EQ(sample.pixels.pixel(x, y) | 0xFF000000u, expected | 0xFF000000u) << "at " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, MagnifierSampleAtAnEdge,
    ::testing::Values(EdgeCase { "TopLeftCorner", { 0, 0 }, 1.0 },
        EdgeCase { "BottomRightCorner", { 1920, 1080 }, 1.0 }, EdgeCase { "LeftEdge", { 4, 500 }, 1.0 },
        EdgeCase { "TopLeftCornerAtTwice", { 0, 0 }, 2.0 }),
    [](const ::testing::TestParamInfo<EdgeCase> &info) { return std::string(info.param.name); });

} // namespace
