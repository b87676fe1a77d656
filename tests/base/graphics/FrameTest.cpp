#include "base/graphics/Frame.h"

#include <functional>

#include <gtest/gtest.h>

namespace
{

struct ReadCase {
    const char *name;
    std::function<QPointF(const Frame &)> read; // single values as (value, 0)
    QPointF flipped;
    QPointF unflipped;
};

QPointF single(double value)
{
    return { value, 0 };
}

TEST(FrameMath, ReadsEdgesAndCornersByTheFlip)
{
    const ReadCase cases[] = {
        { "x", [](const Frame &f) { return single(f.x()); }, single(10), single(10) },
        { "right", [](const Frame &f) { return single(f.right()); }, single(110), single(110) },
        { "top", [](const Frame &f) { return single(f.top()); }, single(20), single(70) },
        { "bottom", [](const Frame &f) { return single(f.bottom()); }, single(70), single(20) },
        { "centerX", [](const Frame &f) { return single(f.centerX()); }, single(60), single(60) },
        { "centerY", [](const Frame &f) { return single(f.centerY()); }, single(45), single(45) },
        { "center", [](const Frame &f) { return f.center(); }, { 60, 45 }, { 60, 45 } },
        { "topLeft", [](const Frame &f) { return f.topLeft(); }, { 10, 20 }, { 10, 70 } },
        { "leftBottom", [](const Frame &f) { return f.leftBottom(); }, { 10, 70 }, { 10, 20 } },
        { "bottomRight", [](const Frame &f) { return f.bottomRight(); }, { 110, 70 }, { 110, 20 } },
        { "topRight", [](const Frame &f) { return f.topRight(); }, { 110, 20 }, { 110, 70 } },
        { "midY", [](const Frame &f) { return single(f.midY()); }, single(45), single(45) },
    };
    for (const ReadCase &c : cases) {
        EXPECT_EQ(c.read(Frame(10, 20, 100, 50, true)), c.flipped) << c.name;
        EXPECT_EQ(c.read(Frame(10, 20, 100, 50, false)), c.unflipped) << c.name;
    }
    EXPECT_EQ(Frame(10, 20, -30, 50, true).minX(), -20);
}

struct WriteCase {
    const char *name;
    std::function<void(Frame &)> write;
    Frame flipped;
    Frame unflipped;
};

TEST(FrameMath, SettersMoveTheNamedPartAndKeepTheRest)
{
    const WriteCase cases[] = {
        { "setTop 100", [](Frame &f) { f.setTop(100); }, { 10, 100, 100, 50, true }, { 10, 50, 100, 50, false } },
        { "setBottom 100", [](Frame &f) { f.setBottom(100); }, { 10, 50, 100, 50, true }, { 10, 100, 100, 50, false } },
        { "setRight 200", [](Frame &f) { f.setRight(200); }, { 100, 20, 100, 50, true }, { 100, 20, 100, 50, false } },
        { "setWidth 7", [](Frame &f) { f.setWidth(7); }, { 10, 20, 7, 50, true }, { 10, 20, 7, 50, false } },
        { "setHeight 7", [](Frame &f) { f.setHeight(7); }, { 10, 20, 100, 7, true }, { 10, 20, 100, 7, false } },
        { "setCenter (0, 0)",
            [](Frame &f) {
                f.setCenter({ 0, 0 });
            },
            { -50, -25, 100, 50, true }, { -50, -25, 100, 50, false } },
        { "setTopLeft (1, 100)",
            [](Frame &f) {
                f.setTopLeft({ 1, 100 });
            },
            { 1, 100, 100, 50, true }, { 1, 50, 100, 50, false } },
        { "setLeftBottom (1, 100)",
            [](Frame &f) {
                f.setLeftBottom({ 1, 100 });
            },
            { 1, 50, 100, 50, true }, { 1, 100, 100, 50, false } },
        { "setBottomRight (200, 100)",
            [](Frame &f) {
                f.setBottomRight({ 200, 100 });
            },
            { 100, 50, 100, 50, true }, { 100, 100, 100, 50, false } },
        { "setTopRight (200, 100)",
            [](Frame &f) {
                f.setTopRight({ 200, 100 });
            },
            { 100, 100, 100, 50, true }, { 100, 50, 100, 50, false } },
        { "setOrigin (3, 4)",
            [](Frame &f) {
                f.setOrigin({ 3, 4 });
            },
            { 3, 4, 100, 50, true }, { 3, 4, 100, 50, false } },
        { "setSize (5, 6)",
            [](Frame &f) {
                f.setSize({ 5, 6 });
            },
            { 10, 20, 5, 6, true }, { 10, 20, 5, 6, false } },
    };
    for (const WriteCase &c : cases) {
        Frame flipped(10, 20, 100, 50, true);
        c.write(flipped);
        EXPECT_EQ(flipped, c.flipped) << c.name;
        Frame unflipped(10, 20, 100, 50, false);
        c.write(unflipped);
        EXPECT_EQ(unflipped, c.unflipped) << c.name;
    }
}

TEST(FrameMath, ScreenFrameCountsUpwards)
{
    Frame window(100, 100, 400, 300, false);
    EXPECT_EQ(window.topLeft(), QPointF(100, 400));
    window.setTopRight({ 900, 700 });
    EXPECT_EQ(window, Frame(500, 400, 400, 300, false));
}

} // namespace
