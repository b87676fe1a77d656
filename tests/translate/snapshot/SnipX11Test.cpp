/*
 * Runs the snipping windows on a real X server, over another program's pattern, with pointer and
 * key events that pass through the server; of the platform parts only the desktop switch is faked.
 * SnipX11 covers the screen and finds the scale factor, the window tests use one
 * SnipWindowController directly, and SnipSessionX11 runs a whole Snip. Where pixels are compared,
 * the screen is grabbed before the start. Input is sent once the window is exposed, and the event
 * loop then runs until the answer comes.
 */
#include "base/util/SharedInstance.h"
#include "platform/fake/FakeActiveDesktop.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "platform/linux/X11GlobalInput.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/translate/window/OtherProgramWindow.h"
#include "translate/snapshot/Snip.h"
#include "translate/snapshot/SnipFocusView.h"
#include "translate/snapshot/SnipViewController.h"
#include "translate/snapshot/SnipWindow.h"
#include "translate/snapshot/SnipWindowController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// QImage's comparison fails when the formats differ, so both sides are brought to RGB32, which
// also leaves alpha out. With a ratio of 1 the sizes are plain pixels.
QImage comparable(const QImage &image)
{
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

// The screen covered by another program's pattern, the pointer moved by XTest as a user
// moves it; points are the application's (the server's pixels over the scale factor).
class SnipX11 : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        screen = QGuiApplication::primaryScreen();
        ratio = screen->devicePixelRatio();
        // The other program is placed in the server's pixels: at ratio 2 an 800 by 600 screen
        // needs a window of 1600 by 1200.
        const QSize pixels = screen->geometry().size() * ratio;
        ASSERT_TRUE(pattern.show(QRect(QPoint(0, 0), pixels), testsupport::OtherProgramWindow::Fill::Pattern))
            << "the pattern program did not show";
        testsupport::processEventsFor(100);
    }

    // Rounds to the nearest pixel when the ratio is fractional: at 1.5, x 103 gives 154.5 and so
    // 155.
    QPoint native(QPoint point) const { return (QPointF(point) * ratio).toPoint(); }

    testsupport::X11Pointer pointer;
    platform::RootWindowScreenCapture capture;
    QScreen *screen = nullptr;
    qreal ratio = 1;
    testsupport::OtherProgramWindow pattern;
};

struct DragCase {
    const char *name;
    QPoint from;
    QPoint to;
    // Where the selection lies, when it gives an image.
    std::optional<QRect> selection;
};

// Named by its case in the test list.
void PrintTo(const DragCase &value, std::ostream *out)
{
    *out << value.name;
}

class SnipWindowDrag : public SnipX11, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(SnipWindowDrag, HandsBackExactlyTheDraggedPixelsOfTheFrozenScreen)
{
    const DragCase &drag = GetParam();
    const QSize size = screen->geometry().size();
    // Negative points count from the screen's far corner.
    const auto place
        = [&](QPoint point) { return point.x() < 0 ? QPoint(size.width(), size.height()) + point : point; };
    // Only the corner is converted. On an 800 by 600 screen (-20, -80) becomes (780, 520), from
    // where 20 by 80 reaches exactly the far corner. The sign of x alone decides, so a point has
    // to be negative in both parts or in neither.
    const std::optional<QRect> selection = drag.selection
        ? std::optional(QRect(place(drag.selection->topLeft()), drag.selection->size()))
        : std::nullopt;
    // Has to come before captureWithScreen, or the grab could show the snipping window instead of
    // the pattern.
    const QImage before = selection ? capture.grabRect(*selection) : QImage();
    SnipWindowController controller(capture);
    // The outer optional tells whether the end block ran, the inner one whether it brought an
    // image; a single one could not tell a drag still running from one that ended with none.
    std::optional<std::optional<Image>> ended;
    controller.setEndBlock([&](SnipWindowController &, std::optional<Image> image) { ended = std::move(image); });
    controller.captureWithScreen(screen);
    // The input passes through the server and would go to the pattern's window if this one were
    // not up yet.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return controller.window()->windowHandle()->isExposed(); }));

    if (drag.from == drag.to)
        pointer.click(native(place(drag.from)));
    else
        pointer.drag(native(place(drag.from)), native(place(drag.to)), 4);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ended.has_value(); }, 3000));

    if (!selection) {
        EXPECT_FALSE(*ended);
        return;
    }
    ASSERT_TRUE(*ended);
    const Image &image = **ended;
    EXPECT_EQ(image.pixels.size(), selection->size() * ratio);
    // The point size is the pixel size here too, not the size in the application's points.
    EXPECT_EQ(image.pointSize, QSizeF(selection->size() * ratio));
    EXPECT_TRUE(comparable(image.pixels) == comparable(before)) << "not the pixels of the screen before the start";
}

// Both end points count: x 100 to 103 is 4 wide and gives none, 100 to 104 is 5 and gives an
// image. A drag up and left gives the same kind of rectangle with its corner at the release: 300 -
// 250 + 1 = 51 by 300 - 260 + 1 = 41.
INSTANTIATE_TEST_SUITE_P(Table, SnipWindowDrag,
    ::testing::Values(DragCase { "FourPointsWide", { 100, 100 }, { 103, 200 }, std::nullopt },
        DragCase { "FivePointsWide", { 100, 100 }, { 104, 200 }, QRect(100, 100, 5, 101) },
        DragCase { "FiftyByForty", { 100, 100 }, { 149, 139 }, QRect(100, 100, 50, 40) },
        DragCase { "UpAndLeft", { 300, 300 }, { 250, 260 }, QRect(250, 260, 51, 41) },
        // The server keeps the pointer on the screen; the selection stops at its edge.
        DragCase { "PastTheEdge", { -20, -80 }, { 5000, 5000 }, QRect(-20, -80, 20, 80) },
        DragCase { "Click", { 100, 100 }, { 100, 100 }, std::nullopt }),
    [](const ::testing::TestParamInfo<DragCase> &info) { return std::string(info.param.name); });

TEST_F(SnipX11, EscapeRaisesTheWindowsEscapeCallbackAndOtherKeysDoNot)
{
    SnipWindowController controller(capture);
    int escapes = 0;
    controller.setEscapeBlock([&] { ++escapes; });
    controller.captureWithScreen(screen);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return controller.window()->windowHandle()->isExposed(); }));
    // The keys go to the window that has the keyboard, so this one takes it before they are
    // posted.
    controller.window()->makeKeyAndOrderFront();
    platform::X11KeySynth keys(QStringLiteral("xcb"));

    keys.post({ { QStringLiteral("a"), true }, { QStringLiteral("a"), false } });
    // A callback that must not come cannot be waited for, so the key gets 200 ms to arrive before
    // the count is read.
    testsupport::processEventsFor(200);
    EXPECT_EQ(escapes, 0);

    keys.post({ { QStringLiteral("Escape"), true }, { QStringLiteral("Escape"), false } });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return escapes == 1; }, 3000));
}

// The whole session, started as the application would start it.
class SnipSessionX11 : public SnipX11
{
public:
    void TearDown() override
    {
        // A test may leave its session running; its callback writes to results, which is destroyed
        // before snip, so the session ends here.
        snip.stop();
        testsupport::processEventsFor(0);
    }

    void start()
    {
        // shared() gives the fixture's snip, because registration has put it there.
        Snip::shared().startWithCompletion([this](std::optional<Image> image) { results.push_back(std::move(image)); });
    }

    platform::X11GlobalInput input { false };
    platform::FakeActiveDesktop desktop;
    Snip snip { { .input = input, .capture = capture, .desktop = desktop } };
    // Declared after snip and so destroyed before it: the registration never outlives the object
    // it names.
    SharedInstance<Snip>::Registration registration { snip };
    std::vector<std::optional<Image>> results;
    testsupport::OtherProgramWindow other;
};

TEST_F(SnipSessionX11, TheMagnifierIsUnderThePointerBeforeItMoves)
{
    // The pointer is in place before the start and does not move afterwards, so the magnifier's
    // position cannot come from a motion event.
    pointer.moveTo(native({ 300, 200 }));
    testsupport::processEventsFor(50);

    start();

    ASSERT_FALSE(snip.windowControllers().empty());
    const SnipViewController &view = *snip.windowControllers().front()->snipViewController();
    EXPECT_FALSE(view.focusView()->isHidden());
    EXPECT_EQ(view.focusView()->locationTextField()->text(), QStringLiteral("坐标: (300, 200)"));
    // Below and to the left of the pointer: 300 - 17 - 100 = 183 and 200 + 17 = 217.
    EXPECT_EQ(view.focusView()->geometry(), QRect(183, 217, 100, 132));
}

TEST_F(SnipSessionX11, ADragAnswersOnceWithTheDraggedPixelsAfterTheWindowsLeftTheScreen)
{
    const QRect whole = screen->geometry();
    const QImage before = comparable(capture.grabRect(whole));
    QImage atTheCallback;
    Snip::shared().startWithCompletion([&](std::optional<Image> image) {
        // Grabbed at the moment the caller gets its answer; a window still on the screen would
        // differ from the first grab.
        atTheCallback = comparable(capture.grabRect(whole));
        results.push_back(std::move(image));
    });
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return snip.windowControllers().front()->window()->windowHandle()->isExposed(); }));

    pointer.drag(native({ 100, 100 }), native({ 104, 200 }), 4);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !results.empty(); }, 3000));
    // More input after the answer, with a right click that would end a running session: results
    // must stay at one.
    pointer.moveTo(native({ 500, 500 }));
    pointer.rightClick(native({ 500, 500 }));
    testsupport::processEventsFor(200);

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    // The first grab is in pixels, so corner and size are both scaled: at ratio 2 the piece is 10
    // by 202 at (200, 200).
    EXPECT_TRUE(comparable(results[0]->pixels) == before.copy(QRect(native({ 100, 100 }), QSize(5, 101) * ratio)));
    EXPECT_TRUE(atTheCallback == before) << "the magnifier or the selection was still on the screen";
    EXPECT_FALSE(snip.isSnapshotting());
    EXPECT_TRUE(snip.windowControllers().empty());
    EXPECT_FALSE(snip.hasMonitors());
}

struct EndCase {
    const char *name;
    std::function<void(SnipSessionX11 &)> end;
};

// Named by its case in the test list.
void PrintTo(const EndCase &value, std::ostream *out)
{
    *out << value.name;
}

class SnipSessionX11Ending : public SnipSessionX11, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(SnipSessionX11Ending, AnswersNone)
{
    start();
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return snip.windowControllers().front()->window()->windowHandle()->isExposed(); }));
    testsupport::processEventsFor(100);

    GetParam().end(*this);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !results.empty(); }, 3000));
    // Leaves time for a second answer to turn up before they are counted.
    testsupport::processEventsFor(100);

    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(snip.windowControllers().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SnipSessionX11Ending,
    ::testing::Values(EndCase { "RightClickOnTheFrozenScreen",
                          [](SnipSessionX11 &t) {
                              t.pointer.rightClick(t.native({ 400, 300 }));
                          } },
        EndCase { "RightClickOnAnotherProgram",
            [](SnipSessionX11 &t) {
                // A failed ASSERT leaves only this lambda; the test goes on and then fails waiting
                // for an answer. The window's size is in pixels while the click is scaled: at
                // ratio 2 it lands (100, 60) from the corner, still within 200 by 100.
                ASSERT_TRUE(t.other.show(QRect(t.native({ 600, 500 }), QSize(200, 100))));
                testsupport::processEventsFor(100);
                t.pointer.rightClick(t.native({ 650, 530 }));
            } },
        EndCase { "Escape",
            [](SnipSessionX11 &) {
                // Nothing here hands the window the keyboard, so the session has to have taken it
                // by itself.
                platform::X11KeySynth keys(QStringLiteral("xcb"));
                keys.post({ { QStringLiteral("Escape"), true }, { QStringLiteral("Escape"), false } });
            } },
        EndCase { "DesktopSwitch", [](SnipSessionX11 &t) { t.desktop.switchDesktop(); } }),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

} // namespace
