/*
 * Runs JxEventMonitor on a real X server, with pointer input over a window of this process and
 * over one of another program. The fixture shows both windows, keeps the pointer away from them at
 * first and registers its own motion listener as a witness. Moves are waited for through that
 * witness or through our widget, so the waiting does not depend on the monitor being tested. The
 * tests then compare the monitor's reports, above all to show that an event is reported once
 * although a both-ways monitor listens on two paths.
 */
#include "platform/linux/X11GlobalInput.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/translate/window/OtherProgramWindow.h"
#include "translate/window/JxEventMonitor.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

QString describe(const QList<JxEvent> &events)
{
    QStringList lines;
    for (const JxEvent &event : events)
        lines
            << QStringLiteral("type %1 at %2,%3").arg(int(event.type)).arg(event.position.x()).arg(event.position.y());
    return lines.join(QLatin1Char('\n'));
}

// Our window, as it receives the pointer.
struct Pressable : QWidget {
    // Without tracking, Qt sends moves only while a button is held, so moves would stay empty and
    // moveTo would wait until its timeout.
    Pressable() { setMouseTracking(true); }
    int presses = 0;
    QList<QPoint> moves;
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void mouseMoveEvent(QMouseEvent *event) override { moves << event->globalPosition().toPoint(); }
};

// Our window and a window of another program on the test's X server, with the pointer
// moved by XTest as a user would move it.
class EventMonitorX11 : public ::testing::Test
{
protected:
    // The two rectangles do not overlap: this one covers x 100 to 399, ours x 600 to 899. The
    // outside point lies in neither, and the screen must be large enough to contain it.
    const QRect otherRect { 100, 100, 300, 200 };
    const QRect ourRect { 600, 400, 300, 200 };
    const QPoint outside { 1500, 900 };

    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs, with witness at 0 and
        // possibly no program started.
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        // Parked before the windows appear, so that showing them under the pointer causes no stray
        // events.
        pointer.moveTo(outside);
        ASSERT_TRUE(other.show(otherRect)) << "the other program did not show its window";
        ours.setGeometry(ourRect);
        ours.show();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return ours.windowHandle()->isExposed(); }));
        testsupport::processEventsFor(100);
        witness = input.addListener(
            platform::GlobalInput::Motion, [&](const platform::InputEvent &event) { seenBySession << event.position; });
        ASSERT_NE(witness, 0);
    }

    void TearDown() override
    {
        input.removeListener(witness);
        other.close();
    }

    // Moves the pointer and waits until the window under it has seen it.
    void moveTo(QPoint position)
    {
        // Positions within one test must differ: both lists keep earlier points, so a repeated
        // point would end the wait at once. For example, { 700, 500 } lies in our rectangle and
        // waits for the widget, while { 200, 200 } waits for the witness.
        pointer.moveTo(position);
        const bool overOurs = ourRect.contains(position);
        testsupport::processEventsUntil(
            [&] { return overOurs ? ours.moves.contains(position) : seenBySession.contains(position); }, 3000);
        // Gives a duplicate report time to arrive, so that the exact counts in the tests can catch
        // it.
        testsupport::processEventsFor(100);
    }

    testsupport::X11Pointer pointer;
    platform::X11GlobalInput input { false };
    testsupport::OtherProgramWindow other;
    Pressable ours;
    int witness = 0;
    QList<QPoint> seenBySession;
};

TEST_F(EventMonitorX11, BothWaysAMoveOverTheOtherProgramAndOneOverOurWindowArriveOnceEach)
{
    QList<JxEvent> events;
    auto monitor = JxEventMonitor::bothMonitorWithEvent(
        input, JxEventMasks::MouseMoved, [&](const JxEvent &event) { events << event; });
    monitor->start();

    moveTo({ 200, 200 });
    moveTo({ 700, 500 });

    ASSERT_EQ(events.size(), 2) << qPrintable(describe(events));
    EXPECT_EQ(events[0], (JxEvent { JxEventType::MouseMoved, { 200, 200 }, Qt::NoButton, Qt::NoModifier }));
    EXPECT_EQ(events[1], (JxEvent { JxEventType::MouseMoved, { 700, 500 }, Qt::NoButton, Qt::NoModifier }));
    monitor->stop();
}

TEST_F(EventMonitorX11, StartedTwiceItReportsOnceAndStoppedNothingUntilStartedAgain)
{
    QList<JxEvent> events;
    auto monitor = JxEventMonitor::bothMonitorWithEvent(
        input, JxEventMasks::MouseMoved, [&](const JxEvent &event) { events << event; });

    monitor->start();
    monitor->start();
    moveTo({ 200, 200 });
    EXPECT_EQ(events.size(), 1) << qPrintable(describe(events));

    monitor->stop();
    // One move over each window, so that neither path may still report after the stop.
    moveTo({ 250, 250 });
    moveTo({ 700, 500 });
    EXPECT_EQ(events.size(), 1) << qPrintable(describe(events));

    monitor->start();
    moveTo({ 300, 200 });
    moveTo({ 750, 450 });
    // One event from before the stop and two from after the restart.
    ASSERT_EQ(events.size(), 3) << qPrintable(describe(events));
    EXPECT_EQ(events[1].position, QPoint(300, 200));
    EXPECT_EQ(events[2].position, QPoint(750, 450));
    monitor->stop();
}

TEST_F(EventMonitorX11, OurWidgetStillGetsTheClickTheMonitorSees)
{
    QList<JxEvent> events;
    auto monitor = JxEventMonitor::bothMonitorWithEvent(
        input, JxEventMasks::LeftMouseDown | JxEventMasks::LeftMouseUp, [&](const JxEvent &event) { events << event; });
    monitor->start();

    // QRect's centre is rounded down, here to (749, 499).
    const QPoint inside = ourRect.center();
    pointer.click(inside);
    // Waits for at least two, so a surplus event also ends the wait; the exact count is checked
    // after the pause.
    testsupport::processEventsUntil([&] { return events.size() >= 2; }, 3000);
    testsupport::processEventsFor(100);

    EXPECT_EQ(ours.presses, 1);
    ASSERT_EQ(events.size(), 2) << qPrintable(describe(events));
    EXPECT_EQ(events[0], (JxEvent { JxEventType::LeftMouseDown, inside, Qt::LeftButton, Qt::NoModifier }));
    EXPECT_EQ(events[1], (JxEvent { JxEventType::LeftMouseUp, inside, Qt::LeftButton, Qt::NoModifier }));
    monitor->stop();
}

TEST_F(EventMonitorX11, ADragOverTheOtherProgramArrivesAsPressDragsAndRelease)
{
    QList<JxEventType> types;
    auto monitor = JxEventMonitor::globalMonitorWithEvent(input,
        JxEventMasks::LeftMouseDown | JxEventMasks::LeftMouseDragged | JxEventMasks::LeftMouseUp,
        [&](const JxEvent &event) { types << event.type; });
    monitor->start();

    // Three steps give three drags between press and release, and both ends lie inside the other
    // window. Plain motion is not in the mask, so any move before the press adds nothing.
    pointer.drag({ 150, 150 }, { 300, 250 }, 3);
    testsupport::processEventsUntil([&] { return !types.isEmpty() && types.last() == JxEventType::LeftMouseUp; }, 3000);

    EXPECT_EQ(types,
        QList<JxEventType>({ JxEventType::LeftMouseDown, JxEventType::LeftMouseDragged, JxEventType::LeftMouseDragged,
            JxEventType::LeftMouseDragged, JxEventType::LeftMouseUp }));
    monitor->stop();
}

} // namespace
