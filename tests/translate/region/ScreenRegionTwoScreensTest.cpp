/*
 * Checks how an open capture follows the pointer between two screens, whether the press comes as a
 * direct show or as Control+Q. The shortcut goes through the fake global input to the event tool,
 * which holds the selector, so both ways end at the same object. Each screen is given its own
 * colour just before a press, so the colour of a captured image tells which frozen picture it came
 * from. The desktop must have exactly the layout SetUp asserts.
 */
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeScreenCapture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "translate/region/LocalEventTool.h"
#include "translate/region/ScreenRegionSelector.h"
#include "translate/region/ScreenRegionView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

const QRect LeftScreen(0, 0, 800, 600);
const QRect RightScreen(800, 0, 640, 480);

// Stops at the first pixel that differs. A null image has no pixels to fail on, so the last line
// rejects it; otherwise a missing capture would pass for any colour.
bool allOf(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return !image.isNull();
}

// The capture over the two screens of two-screens.json, opened by the mouse's capture key
// (the key dispatch calls show) or by Control+Q through the session's keyboard; the
// screens' pictures, the keyboard and the other neighbours are fakes.
class ScreenRegionTwoScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer positions and expected rectangles below are fixed numbers, so another layout
        // ends the test here rather than in misleading failures later.
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "needs the two screens of two-screens.json";
        ASSERT_EQ(QGuiApplication::screens().at(1)->geometry(), RightScreen);
        // Monitoring has to run before controlQ(), whose events reach the selector only through
        // the tool.
        tool.startEventMonitoring();
        ASSERT_TRUE(tool.isMonitoring());
    }

    void TearDown() override
    {
        selector.hiden();
        testsupport::processEventsFor(0);
    }

    void controlQ()
    {
        // A whole keystroke, down and then up, so that no key is left held for the next press.
        for (const platform::InputEventType type :
            { platform::InputEventType::KeyDown, platform::InputEventType::KeyUp }) {
            platform::InputEvent event;
            event.type = type;
            event.key = Qt::Key_Q;
            event.modifiers = Qt::ControlModifier;
            input.send(event);
        }
    }

    // The pointer on a screen whose picture is all of one colour, then the press.
    void pressOver(QPoint pointer, const QColor &picture, const std::function<void()> &press)
    {
        // The pointer and colour are set before the press because the press itself chooses the
        // screen and takes its picture.
        QCursor::setPos(pointer);
        screens.colour = picture;
        press();
    }

    void select(QPoint from, QPoint to)
    {
        // Coordinates are those of the view, and the capture must already be open. The view is
        // fetched anew on each call, as a move to the other screen may have replaced it.
        QWidget *view = selector.selectionView();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    platform::FakeScreenCapture screens;
    testsupport::RegionCaptureNeighbours neighbours { screens };
    ScreenRegionSelector selector { neighbours.collaborators() };
    platform::FakeGlobalInput input;
    platform::FakePermissions permissions;
    platform::FakeAccessibility accessibility;
    // Declared last, so the tool is destroyed before the selector and the fakes it was given.
    LocalEventTool tool {
        { .input = input, .permissions = permissions, .accessibility = accessibility, .regionSelector = selector }
    };
};

// A press with the pointer on the other screen moves the open capture there, over that
// screen's picture, without the selection made on the first; another press on the same
// screen changes nothing.
TEST_F(ScreenRegionTwoScreens, APressOnTheOtherScreenMovesTheCaptureThere)
{
    const struct {
        const char *name;
        std::function<void()> press;
    } presses[] = {
        { "capture key", [this] { selector.show(); } },
        { "Control+Q", [this] { controlQ(); } },
    };
    for (const auto &each : presses) {
        SCOPED_TRACE(each.name);
        // Starts the list afresh, so that the two grabs expected below belong to this way of
        // pressing alone.
        screens.grabbedRects.clear();
        pressOver({ 100, 100 }, Qt::red, each.press);
        ASSERT_TRUE(selector.isShowing());
        ASSERT_EQ(selector.panel()->geometry(), LeftScreen);
        select({ 100, 100 }, { 300, 200 });
        ASSERT_NE(selector.operaView(), nullptr);

        // x = 900 lies on the right screen, which covers 800 to 1439.
        pressOver({ 900, 100 }, Qt::blue, each.press);
        EXPECT_TRUE(selector.isShowing());
        EXPECT_EQ(selector.panel()->geometry(), RightScreen);
        EXPECT_EQ(screens.grabbedRects, (QList<QRect> { LeftScreen, RightScreen }));
        ASSERT_NE(selector.selectionView(), nullptr);
        EXPECT_EQ(selector.selectionView()->geometry(), QRect(QPoint(0, 0), RightScreen.size()));
        EXPECT_EQ(selector.operaView(), nullptr) << "the first screen's selection is gone";

        // These points count from the right screen's corner, not the desktop's: x = 50 is 850 on
        // the desktop. Blue pixels show that the crop uses the same origin.
        select({ 50, 50 }, { 250, 150 });
        EXPECT_TRUE(allOf(selector.capImage(), Qt::blue)) << "not the right screen's frozen picture";
        const ScreenshotOperaView *bar = selector.operaView();
        ASSERT_NE(bar, nullptr);

        // Another point of the same screen. The green picture must not be taken, so the list stays
        // at two and the bar stays the same object.
        pressOver({ 1000, 300 }, Qt::green, each.press);
        EXPECT_EQ(selector.panel()->geometry(), RightScreen);
        EXPECT_EQ(screens.grabbedRects.size(), 2) << "the same screen is not frozen again";
        EXPECT_EQ(selector.operaView(), bar);
        // Closes the capture so that the next way of pressing also starts from nothing.
        selector.hiden();
    }
}

} // namespace
