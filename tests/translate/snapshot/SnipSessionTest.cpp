/*
 * Drives a whole Snip session inside the test process, with the grabs, the session-wide input and
 * the desktop switches coming from fakes. The fixture starts the session and collects its answers
 * in results, where an empty optional means an ending without an image. The pointer has two
 * sources: QCursor holds its place on the screens, while the button and move events sent to a view
 * carry coordinates of their own. Tests that read the magnifier during a drag therefore have to
 * keep both in step.
 */
#include "platform/fake/FakeActiveDesktop.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakeScreenCapture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "translate/snapshot/Snip.h"
#include "translate/snapshot/SnipFocusView.h"
#include "translate/snapshot/SnipViewController.h"
#include "translate/snapshot/SnipWindow.h"
#include "translate/snapshot/SnipWindowController.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The session over two screens of different heights side by side (left 800 × 600 at the
// origin, right 640 × 480 beside it), with the session input, the grabs and the desktop
// switches faked.
class SnipSession : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "needs the two screens of two-screens.json";
        // A known place on the left screen; a test that needs another one moves the pointer before
        // start().
        QCursor::setPos(100, 100);
    }

    void TearDown() override
    {
        // Ends a session the test left running. results is declared after snip and so destroyed
        // before it; stopping here lets the callback store its answer while the vector still
        // exists.
        snip.stop();
        testsupport::processEventsFor(0);
    }

    void start()
    {
        snip.startWithCompletion([this](std::optional<Image> image) { results.push_back(std::move(image)); });
    }

    // Screen 0 is the left one, 1 the right. The reference holds only while the session runs: the
    // list is empty after an ending, and at() then throws instead of reading past the end.
    SnipViewController &view(size_t screen) { return *snip.windowControllers().at(screen)->snipViewController(); }
    SnipWindow &window(size_t screen) { return *snip.windowControllers().at(screen)->window(); }
    // isHidden() reads the magnifier's own state, so the answer does not depend on whether its
    // window is already on the screen.
    bool magnifierShown(size_t screen) { return !view(screen).focusView()->isHidden(); }

    void moveTo(QPoint position)
    {
        // The cursor has to be placed first, because the null event gives mouseMoved no position.
        QCursor::setPos(position);
        snip.mouseMoved(nullptr);
    }

    void send(QEvent::Type type, size_t screen, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
    {
        SnipViewController &target = view(screen);
        // The local position is worked out from the target view and may lie outside it, as when a
        // drag runs on past the screen's edge. Sending the event does not move QCursor.
        QMouseEvent event(type, QPointF(target.mapFromGlobal(global)), QPointF(global), QPointF(global), button, held,
            Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }

    void drag(size_t screen, QPoint from, QPoint to)
    {
        send(QEvent::MouseButtonPress, screen, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, screen, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, screen, to, Qt::LeftButton, Qt::NoButton);
    }

    platform::FakeGlobalInput input;
    platform::FakeScreenCapture capture;
    platform::FakeActiveDesktop desktop;
    Snip snip { { .input = input, .capture = capture, .desktop = desktop } };
    std::vector<std::optional<Image>> results;

    void rightClickElsewhere()
    {
        // Goes through the session-wide input and not to a view, although (5, 5) lies on the left
        // screen.
        platform::InputEvent press;
        press.type = platform::InputEventType::ButtonDown;
        press.button = Qt::RightButton;
        press.position = { 5, 5 };
        input.send(press);
    }
};

TEST_F(SnipSession, FreezesEveryScreenAndTheScreenUnderThePointerHasTheMagnifierAtOnce)
{
    QCursor::setPos(900, 100);
    start();

    // Nothing here waits for events: the windows, the magnifier and the keyboard grab have to be
    // in place when start() returns.
    ASSERT_EQ(snip.windowControllers().size(), 2u);
    EXPECT_EQ(capture.grabbedRects, QList<QRect>({ { 0, 0, 800, 600 }, { 800, 0, 640, 480 } }));
    EXPECT_EQ(window(0).geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(window(1).geometry(), QRect(800, 0, 640, 480));
    EXPECT_EQ(view(1).image().pixels.size(), QSize(640, 480));
    EXPECT_EQ(snip.currentMainWindowController(), snip.windowControllers().at(1).get());
    EXPECT_FALSE(magnifierShown(0));
    EXPECT_TRUE(magnifierShown(1));
    // Counted from the right screen's own corner: 900 - 800 = 100.
    EXPECT_EQ(view(1).focusView()->locationTextField()->text(), QStringLiteral("坐标: (100, 100)"));
    EXPECT_EQ(QWidget::keyboardGrabber(), &window(1));
    EXPECT_TRUE(snip.isSnapshotting());
}

TEST_F(SnipSession, TheFocusFollowsThePointerStaysWhereADragBeganAndWhereNoScreenIs)
{
    start();
    ASSERT_TRUE(magnifierShown(0));

    moveTo({ 900, 100 });
    EXPECT_FALSE(magnifierShown(0));
    EXPECT_TRUE(magnifierShown(1));
    EXPECT_EQ(QWidget::keyboardGrabber(), &window(1));
    // The keyboard grab is checked at once, but activation is the window system's doing and has to
    // be waited for.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return QApplication::activeWindow() == &window(1); }, 2000));

    // Below the shorter screen lies no window: the focus stays, the point is clamped.
    moveTo({ 900, 550 });
    EXPECT_EQ(snip.currentMainWindowController(), snip.windowControllers().at(1).get());
    EXPECT_TRUE(magnifierShown(1));
    // y 550 is cut to 480, the screen's height, which is one past its last row.
    EXPECT_EQ(view(1).focusView()->locationTextField()->text(), QStringLiteral("坐标: (100, 480)"));

    moveTo({ 900, 100 });
    send(QEvent::MouseButtonPress, 1, { 900, 100 }, Qt::LeftButton, Qt::LeftButton);
    // With the button down on the right screen, a pointer on the left one must not take the focus
    // along.
    moveTo({ 100, 100 });
    EXPECT_EQ(snip.currentMainWindowController(), snip.windowControllers().at(1).get()) << "a drag keeps the focus";
    EXPECT_FALSE(magnifierShown(0));
    EXPECT_TRUE(magnifierShown(1));
}

TEST_F(SnipSession, TheMagnifierShowsTheSelectionsSizeOnlyDuringADrag)
{
    start();
    moveTo({ 150, 150 });
    QLabel &size = *view(0).focusView()->sizeTextFiled();
    EXPECT_EQ(size.text(), QStringLiteral("尺寸: (0, 0)"));

    send(QEvent::MouseButtonPress, 0, { 100, 100 }, Qt::LeftButton, Qt::LeftButton);
    // Placed to match the event below, so that the position label and the selection agree on (104,
    // 200).
    QCursor::setPos(104, 200);
    send(QEvent::MouseMove, 0, { 104, 200 }, Qt::NoButton, Qt::LeftButton);

    // Both end points belong to the selection: 104 - 100 + 1 = 5 and 200 - 100 + 1 = 101.
    EXPECT_EQ(size.text(), QStringLiteral("尺寸: (5, 101)"));
    EXPECT_EQ(view(0).focusView()->locationTextField()->text(), QStringLiteral("坐标: (104, 200)"));
    EXPECT_EQ(view(0).rectView()->geometry(), QRect(100, 100, 5, 101));
}

TEST_F(SnipSession, ADragEndsWithItsPixelsOnceWithTheWindowsClosedAndTheWatchersGone)
{
    start();
    // A QPointer turns null when its window is deleted, which lets the test watch the windows
    // after the session has dropped them.
    const QList<QPointer<SnipWindow>> windows { &window(0), &window(1) };
    QList<bool> visibleAtTheCallback;
    int waitsAtTheCallback = 0;
    // A start during a running session only replaces the callback, so the answer comes here and
    // not to the one start() gave.
    snip.startWithCompletion([&](std::optional<Image> image) {
        // The windows are hidden but not yet deleted at this moment; the dereference relies on
        // that.
        for (const auto &shown : windows)
            visibleAtTheCallback << shown->isVisible();
        waitsAtTheCallback = capture.waits;
        results.push_back(std::move(image));
    });

    drag(0, { 100, 100 }, { 104, 200 });

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->pixels.size(), QSize(5, 101));
    EXPECT_EQ(results[0]->pointSize, QSizeF(5, 101));
    EXPECT_EQ(visibleAtTheCallback, QList<bool>({ false, false }));
    EXPECT_EQ(waitsAtTheCallback, 1) << "the window system had taken them off the screens";
    EXPECT_FALSE(snip.isSnapshotting());
    EXPECT_FALSE(snip.hasMonitors());
    EXPECT_FALSE(input.hasListeners());
    EXPECT_FALSE(desktop.hasListeners());

    // Three more ways to end a session, tried after its end: none may add a second answer.
    rightClickElsewhere();
    desktop.switchDesktop();
    snip.stop();
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return windows[0].isNull() && windows[1].isNull(); }, 2000))
        << "closed windows are let go";
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(SnipSession, ASelectionIsClippedToItsScreen)
{
    start();

    // Only the part on the left screen counts: x from 700 to 800 and y from 500 to 600, which is
    // 100 by 100.
    drag(0, { 700, 500 }, { 900, 700 });

    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->pixels.size(), QSize(100, 100));
}

struct EndingCase {
    const char *name;
    // Gets the running fixture; its members are public because these functions stand outside the
    // class.
    std::function<void(SnipSession &)> end;
};

// Named by its case in the test list.
void PrintTo(const EndingCase &value, std::ostream *out)
{
    *out << value.name;
}

class SnipSessionEnding : public SnipSession, public ::testing::WithParamInterface<EndingCase>
{
};

TEST_P(SnipSessionEnding, EndsWithNone)
{
    start();

    GetParam().end(*this);

    // No events are processed after the ending, so the answer has to arrive before end returns.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
    EXPECT_FALSE(snip.isSnapshotting());
    EXPECT_TRUE(snip.windowControllers().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, SnipSessionEnding,
    ::testing::Values(EndingCase { "SideUnderFivePoints",
                          [](SnipSession &t) {
                              // 100 to 103 is 4 points wide, one short of the width that gives an
                              // image; the height of 101 does not make up for it.
                              t.drag(0, { 100, 100 }, { 103, 200 });
                          } },
        EndingCase { "Click",
            [](SnipSession &t) {
                t.send(QEvent::MouseButtonPress, 0, { 100, 100 }, Qt::LeftButton, Qt::LeftButton);
                t.send(QEvent::MouseButtonRelease, 0, { 100, 100 }, Qt::LeftButton, Qt::NoButton);
            } },
        EndingCase { "RightClickInAnotherApplication", [](SnipSession &t) { t.rightClickElsewhere(); } },
        EndingCase { "DesktopSwitch", [](SnipSession &t) { t.desktop.switchDesktop(); } },
        EndingCase { "ScreenGeometryChange",
            [](SnipSession &) {
                // The signal is raised with the geometry unchanged, so the signal alone has to end
                // the session.
                QScreen *screen = QGuiApplication::screens().at(1);
                emit screen->geometryChanged(screen->geometry());
            } },
        EndingCase {
            "ScreenAdded", [](SnipSession &) { emit qGuiApp->screenAdded(QGuiApplication::primaryScreen()); } },
        EndingCase { "StopTwice",
            [](SnipSession &t) {
                t.snip.stop();
                // By now the session is gone, and this call must not answer again.
                t.snip.stop();
            } }),
    [](const ::testing::TestParamInfo<EndingCase> &info) { return std::string(info.param.name); });

TEST_F(SnipSession, ASecondStartMakesNoWindowsAndItsCallbackTakesTheResult)
{
    int firstCalls = 0;
    snip.startWithCompletion([&](std::optional<Image>) { ++firstCalls; });
    const SnipWindowController *firstController = snip.windowControllers().at(0).get();

    // A null callback is accepted during a session; start() then puts a working one in its place.
    snip.startWithCompletion(nullptr);
    start();

    ASSERT_EQ(snip.windowControllers().size(), 2u);
    EXPECT_EQ(snip.windowControllers().at(0).get(), firstController);
    // One grab for each screen, all from the first start.
    EXPECT_EQ(capture.grabbedRects.size(), 2);
    snip.stop();
    EXPECT_EQ(firstCalls, 0) << "the first caller is never answered";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
}

TEST_F(SnipSession, StopWithoutASessionDoesNothing)
{
    testsupport::StdoutCapture log;

    snip.stop();

    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(snip.windowControllers().empty());
    EXPECT_TRUE(log.text().isEmpty()) << qPrintable(log.text());
}

TEST_F(SnipSession, WhereNoScreenCanBeGrabbedAStartAnswersNoneAndSaysWhyOnce)
{
    capture.screens = false;
    testsupport::StdoutCapture log;

    // Each start is answered with none before it returns, but the reason is logged once for both.
    start();
    start();

    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(results.at(0));
    EXPECT_FALSE(snip.isSnapshotting());
    EXPECT_TRUE(snip.windowControllers().empty());
    EXPECT_TRUE(capture.grabbedRects.isEmpty());
    EXPECT_EQ(log.text().count(QStringLiteral("no snapshot")), 1) << qPrintable(log.text());
}

TEST_F(SnipSession, TheEndsOfADragAndOfTheSessionAreLogged)
{
    // Created before start() so that the line about the beginning is caught too.
    testsupport::StdoutCapture log;
    start();

    drag(0, { 100, 100 }, { 104, 200 });

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("截图开始"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("截图结束：成功"))) << qPrintable(text);
}

} // namespace
