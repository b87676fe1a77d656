/*
 * Drives JxEventMonitor through a fake global input and through Qt mouse events on widgets of the
 * test's own process. The global tests push InputEvent values into the fake and read what the
 * handler received, which covers the kinds, the mask and the cycle of start and stop. The local
 * tests press on a shown widget and check that the monitor observes the press without taking it
 * away. Handlers capture locals by reference, so the lists and counters are declared before the
 * monitor and outlive it.
 */
#include "translate/window/JxEventMonitor.h"
#include "platform/fake/FakeGlobalInput.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace
{

using platform::InputEvent;
using platform::InputEventType;

// Holds the ten kinds that the table below expects, so the mask cannot be the reason for a missing
// event.
constexpr JxEventMask everyPointerEvent = JxEventMasks::LeftMouseDown | JxEventMasks::LeftMouseUp
    | JxEventMasks::RightMouseDown | JxEventMasks::RightMouseUp | JxEventMasks::MouseMoved
    | JxEventMasks::LeftMouseDragged | JxEventMasks::RightMouseDragged | JxEventMasks::OtherMouseDown
    | JxEventMasks::OtherMouseUp | JxEventMasks::OtherMouseDragged;

// The button is the one that changed; held goes into InputEvent::buttons and tells a move from a
// drag.
struct SessionCase {
    InputEventType type;
    Qt::MouseButton button;
    Qt::MouseButtons held;
    JxEventType reported;
};

TEST(EventMonitorGlobal, SessionEventsArriveAsTheirKinds)
{
    // Motion rows differ only in held: nothing held gives MouseMoved, the left button gives
    // LeftMouseDragged. The back button row has nothing held and still expects OtherMouseUp, so a
    // release takes its kind from the button that changed.
    const QList<SessionCase> cases = {
        { InputEventType::ButtonDown, Qt::LeftButton, {}, JxEventType::LeftMouseDown },
        { InputEventType::ButtonUp, Qt::LeftButton, Qt::LeftButton, JxEventType::LeftMouseUp },
        { InputEventType::ButtonDown, Qt::RightButton, {}, JxEventType::RightMouseDown },
        { InputEventType::ButtonUp, Qt::RightButton, Qt::RightButton, JxEventType::RightMouseUp },
        { InputEventType::ButtonDown, Qt::MiddleButton, {}, JxEventType::OtherMouseDown },
        { InputEventType::ButtonUp, Qt::BackButton, {}, JxEventType::OtherMouseUp },
        { InputEventType::Motion, Qt::NoButton, {}, JxEventType::MouseMoved },
        { InputEventType::Motion, Qt::NoButton, Qt::LeftButton, JxEventType::LeftMouseDragged },
        { InputEventType::Motion, Qt::NoButton, Qt::RightButton, JxEventType::RightMouseDragged },
        { InputEventType::Motion, Qt::NoButton, Qt::MiddleButton, JxEventType::OtherMouseDragged },
    };
    platform::FakeGlobalInput input;
    QList<JxEvent> events;
    auto monitor = JxEventMonitor::globalMonitorWithEvent(
        input, everyPointerEvent, [&](const JxEvent &event) { events << event; });
    monitor->start();

    for (const SessionCase &testCase : cases) {
        events.clear();
        InputEvent event;
        event.type = testCase.type;
        event.button = testCase.button;
        event.buttons = testCase.held;
        event.position = { 30, 40 };
        event.modifiers = Qt::ShiftModifier;
        input.send(event);
        // Fatal on purpose, because events[0] is read next and must exist.
        ASSERT_EQ(events.size(), 1) << int(testCase.reported);
        EXPECT_EQ(events[0].type, testCase.reported);
        EXPECT_EQ(events[0].position, QPoint(30, 40));
        EXPECT_EQ(events[0].modifiers, Qt::ShiftModifier);
        // A drag with the left button held must still report NoButton, since no button changed.
        EXPECT_EQ(events[0].button, testCase.type == InputEventType::Motion ? Qt::NoButton : testCase.button);
    }
}

TEST(EventMonitorGlobal, OnlyTheMaskedKindsReachTheHandler)
{
    // The mask is passed as the raw number 10, binary 1010, so the test also ties the two kinds to
    // their bit values, which named constants would not do.
    platform::FakeGlobalInput input;
    QList<JxEventType> types;
    // Left or right press.
    auto monitor
        = JxEventMonitor::globalMonitorWithEvent(input, 10, [&](const JxEvent &event) { types << event.type; });
    monitor->start();

    // Five events go in; the left release, the middle press and the motion must be dropped, which
    // leaves two in the order sent.
    for (const auto &[type, button] : { std::pair { InputEventType::ButtonDown, Qt::LeftButton },
             { InputEventType::ButtonUp, Qt::LeftButton }, { InputEventType::ButtonDown, Qt::RightButton },
             { InputEventType::ButtonDown, Qt::MiddleButton }, { InputEventType::Motion, Qt::NoButton } }) {
        InputEvent event;
        event.type = type;
        event.button = button;
        input.send(event);
    }

    EXPECT_EQ(types, QList<JxEventType>({ JxEventType::LeftMouseDown, JxEventType::RightMouseDown }));
}

TEST(EventMonitorGlobal, StartReplacesStopRemovesAndTheNextStartTakesTheNewFields)
{
    platform::FakeGlobalInput input;
    QStringList calls;
    auto monitor = JxEventMonitor::globalMonitorWithEvent(
        input, JxEventMasks::MouseMoved, [&](const JxEvent &) { calls << QStringLiteral("first"); });
    // Left at its defaults, this event has to count as a plain move, as the monitor listens for
    // nothing else.
    InputEvent move;
    EXPECT_FALSE(input.hasListeners());

    monitor->start();
    // The second start must replace the first registration; with two of them, one send would
    // record "first" twice.
    monitor->start();
    input.send(move);
    EXPECT_EQ(calls, QStringList({ "first" }));

    // A running monitor keeps the handler it was started with, so the next send still records
    // "first" and the new handler waits for the next start.
    monitor->setHandler([&](const JxEvent &) { calls << QStringLiteral("second"); });
    input.send(move);
    monitor->stop();
    // Stopping a stopped monitor must change nothing; an id of 0 stands for no registration.
    monitor->stop();
    EXPECT_FALSE(input.hasListeners());
    EXPECT_EQ(monitor->globalMonitor(), 0);
    input.send(move);
    EXPECT_EQ(calls, QStringList({ "first", "first" }));

    monitor->start();
    input.send(move);
    EXPECT_EQ(calls, QStringList({ "first", "first", "second" }));

    // Destroying a running monitor has to remove its listener, or the input would keep calling
    // into a dead object.
    monitor.reset();
    EXPECT_FALSE(input.hasListeners());
}

TEST(EventMonitorLocal, EachPressOfOurWindowIsSeenOnceAndStillReachesIt)
{
    platform::FakeGlobalInput input;
    struct Pressable : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } widget;
    widget.setGeometry(100, 100, 200, 150);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QList<JxEvent> events;
    auto monitor = JxEventMonitor::bothMonitorWithEvent(
        input, JxEventMasks::LeftMouseDown | JxEventMasks::LeftMouseUp, [&](const JxEvent &event) { events << event; });
    monitor->start();
    monitor->start();

    // Qt hands a press to the window object and then to the widget in it, so one press passes
    // through the application more than once, yet it must be reported once. Nothing is sent
    // through the fake, so both reports come from the local side.
    QTest::mousePress(widget.windowHandle(), Qt::LeftButton, Qt::ControlModifier, { 20, 30 });
    QTest::mouseRelease(widget.windowHandle(), Qt::LeftButton, Qt::ControlModifier, { 20, 30 });

    EXPECT_EQ(widget.presses, 1);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0],
        (JxEvent {
            JxEventType::LeftMouseDown, widget.mapToGlobal(QPoint(20, 30)), Qt::LeftButton, Qt::ControlModifier }));
    EXPECT_EQ(events[1].type, JxEventType::LeftMouseUp);
    EXPECT_EQ(events[1].button, Qt::LeftButton);

    monitor->stop();
    EXPECT_EQ(monitor->localMonitor(), nullptr);
    // This click takes the widget's count from 1 to 2 while the event list stays at 2.
    QTest::mouseClick(widget.windowHandle(), Qt::LeftButton, {}, { 20, 30 });
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(widget.presses, 2);
}

TEST(EventMonitorLocal, AHandlerMayStopItsOwnMonitor)
{
    platform::FakeGlobalInput input;
    QWidget widget;
    widget.setGeometry(100, 100, 200, 150);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    int calls = 0;
    // Declared empty first so that the handler can capture the pointer and reset it.
    std::unique_ptr<JxEventMonitor> monitor;
    monitor = JxEventMonitor::localMonitorWithEvent(input, JxEventMasks::LeftMouseDown, [&](const JxEvent &) {
        // Counted before the reset, which destroys the monitor from inside its own handler; using
        // captures afterwards would depend on the closure still being alive.
        ++calls;
        monitor.reset();
    });
    monitor->start();

    QTest::mouseClick(widget.windowHandle(), Qt::LeftButton, {}, { 20, 30 });
    QTest::mouseClick(widget.windowHandle(), Qt::LeftButton, {}, { 20, 30 });

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(monitor);
}

} // namespace
