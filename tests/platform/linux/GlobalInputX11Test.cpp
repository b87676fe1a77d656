/*
 * Drives X11GlobalInput on a live X server and compares what its listeners receive with what was
 * done. A separate X client moves the pointer and drags, synthesised keys supply the keyboard
 * input, and the events come in while the Qt event loop runs. Most tests go through collect, which
 * registers a listener, acts, waits for a recognisable last event and removes the listener again.
 * Two tests stand apart from the fixture: one for typing text and one for a Wayland session, where
 * watching is refused.
 */
#include "platform/linux/X11Accessibility.h"
#include "platform/linux/X11GlobalInput.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/platform/linux/X11OtherWindow.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/X11KeyRecorder.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using platform::InputEvent;
using platform::InputEventType;

// Puts one event on each line for the failure messages, where a bare count would not show which
// event was missing or extra.
QString describe(const QList<InputEvent> &events)
{
    QStringList lines;
    for (const InputEvent &event : events)
        lines << QStringLiteral("type %1 key %2 button %3 at %4,%5")
                     .arg(int(event.type))
                     .arg(event.key)
                     .arg(int(event.button))
                     .arg(event.position.x())
                     .arg(event.position.y());
    return lines.join(QLatin1Char('\n'));
}

// The session's input as a second client of the test's X server produces it.
class GlobalInputX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        // Every test of the fixture starts from the same pointer position, whatever the one before
        // left behind.
        pointer.moveTo({ 1500, 900 });
    }

    // Collects the events of the kinds until the last expected one came, then a little longer.
    QList<InputEvent> collect(
        unsigned kinds, const std::function<void()> &act, const std::function<bool(const InputEvent &)> &last)
    {
        QList<InputEvent> events;
        // The listener is in place before the action, so that none of its events are missed.
        const int id = input.addListener(kinds, [&](const InputEvent &event) { events << event; });
        EXPECT_NE(id, 0);
        act();
        // Only the newest event is examined. A timeout is not reported here: the caller gets
        // whatever came and its own checks fail.
        testsupport::processEventsUntil([&] { return !events.isEmpty() && last(events.last()); }, 3000);
        // The extra time lets surplus events in, without which the exact counts in the tests would
        // prove little.
        testsupport::processEventsFor(100);
        // The callback refers to the local list, so it must not outlive this call.
        input.removeListener(id);
        return events;
    }

    // Whether a motion to the point reaches the listeners. The move on to a point away from
    // every window proves the events were read.
    bool motionReported(QPoint at)
    {
        // The point asked about must differ from this one, or the closing move itself would count
        // as a hit.
        const QPoint away(1500, 900);
        const QList<InputEvent> events = collect(
            platform::GlobalInput::Motion,
            [&] {
                pointer.moveTo(at);
                pointer.moveTo(away);
            },
            [&](const InputEvent &event) { return event.position == away; });
        return std::any_of(events.begin(), events.end(), [&](const InputEvent &event) { return event.position == at; });
    }

    testsupport::X11Pointer pointer;
    // The argument says whether the session is Wayland; here it is X11, and the Wayland test
    // passes true.
    platform::X11GlobalInput input { false };
};

TEST_F(GlobalInputX11, ADragOverAnotherWindowArrivesAsPressMotionsAndRelease)
{
    testsupport::X11KeyRecorder otherWindow;
    const QPoint from(30, 30);
    const QPoint to(150, 80);

    const QList<InputEvent> events = collect(
        platform::GlobalInput::Buttons | platform::GlobalInput::Motion, [&] { pointer.drag(from, to, 5); },
        [](const InputEvent &event) { return event.type == InputEventType::ButtonUp; });

    ASSERT_GE(events.size(), 3) << qPrintable(describe(events));
    // The move to the start point may be seen first.
    qsizetype press = 0;
    while (press < events.size() && events[press].type == InputEventType::Motion)
        ++press;
    // Leaves room for at least one motion and the release after the press, and keeps the indexing
    // below within the list.
    ASSERT_LT(press, events.size() - 2) << qPrintable(describe(events));
    EXPECT_EQ(events[press].type, InputEventType::ButtonDown);
    EXPECT_EQ(events[press].button, Qt::LeftButton);
    EXPECT_EQ(events[press].position, from);
    // The buttons field holds the state before the event, as X reports it: empty at the press, and
    // still the left button at the release.
    EXPECT_EQ(events[press].buttons, Qt::NoButton);
    for (qsizetype i = press + 1; i < events.size() - 1; ++i) {
        EXPECT_EQ(events[i].type, InputEventType::Motion) << i;
        EXPECT_EQ(events[i].buttons, Qt::LeftButton) << i;
    }
    // With one leading motion the list has 8 events and press is 1, so 8 - 1 - 2 leaves the 5
    // motions of the drag.
    EXPECT_EQ(events.size() - press - 2, 5) << qPrintable(describe(events));
    EXPECT_EQ(events.last().type, InputEventType::ButtonUp);
    EXPECT_EQ(events.last().button, Qt::LeftButton);
    EXPECT_EQ(events.last().position, to);
    EXPECT_EQ(events.last().buttons, Qt::LeftButton);
}

TEST_F(GlobalInputX11, NothingOverOurOwnWindowIsReported)
{
    QWidget ours;
    ours.setGeometry(600, 400, 300, 200);
    ours.show();
    // isVisible turns true as soon as show is called; exposure tells that the window is really on
    // the screen.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ours.isVisible() && ours.windowHandle()->isExposed(); }));
    testsupport::processEventsFor(100);

    const QPoint outside(1200, 300);
    const QList<InputEvent> events = collect(
        platform::GlobalInput::Buttons | platform::GlobalInput::Motion,
        [&] {
            // The window covers x 600 to 899 and y 400 to 599, so the whole drag, press and
            // release included, stays inside it.
            pointer.drag({ 650, 450 }, { 850, 550 }, 5);
            pointer.moveTo(outside);
        },
        [&](const InputEvent &event) { return event.position == outside; });

    // The move out is the only event: it proves the events were read.
    ASSERT_EQ(events.size(), 1) << qPrintable(describe(events));
    EXPECT_EQ(events.first().type, InputEventType::Motion);
    EXPECT_EQ(events.first().position, outside);
}

// Each step follows the ones before, with the pointer having been at the point already, so
// an answer kept from an earlier step shows.
TEST_F(GlobalInputX11, WhatIsOursFollowsTheWindowsAsTheyAreShownRaisedLoweredAndMoved)
{
    QWidget ours;
    ours.setGeometry(600, 400, 300, 200);
    ours.show();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ours.isVisible() && ours.windowHandle()->isExposed(); }));
    testsupport::X11OtherWindow other({ 650, 450, 200, 150 });
    ASSERT_TRUE(other.isOpen());
    // The other window covers x 650 to 849 and y 450 to 599. This point lies in both windows, the
    // next one only in ours.
    const QPoint underOther(700, 500);
    const QPoint besideOther(620, 420);

    struct Step {
        const char *change;
        std::function<void()> act;
        QPoint at;
        bool reported;
    };
    // The steps only store their actions; nothing happens until the loop runs them in this order.
    // The shape set near the end covers x 600 to 699 and y 400 to 499 on the screen, so (620, 420)
    // is still ours, while (880, 580) is inside the window's rectangle but no longer belongs to
    // it.
    const Step steps[] = {
        { "ours alone", [] {}, underOther, false },
        { "ours alone, away from where the other will be", [] {}, besideOther, false },
        { "another client's window shown over ours", [&] { other.show(); }, underOther, true },
        { "ours raised over it", [&] { ours.raise(); }, underOther, false },
        { "the other raised over ours", [&] { other.raise(); }, underOther, true },
        { "the other moved aside",
            [&] {
                // From x 1000 on, the other window no longer touches ours, which ends at 899.
                other.moveTo({ 1000, 100 });
            },
            underOther, false },
        { "the other moved back over ours",
            [&] {
                other.moveTo({ 650, 450 });
            },
            underOther, true },
        { "ours raised again", [&] { ours.raise(); }, underOther, false },
        { "ours lowered beneath the other", [&] { ours.lower(); }, underOther, true },
        { "ours hidden", [&] { ours.hide(); }, besideOther, true },
        { "ours shown again",
            [&] {
                ours.show();
                testsupport::processEventsUntil([&] { return ours.windowHandle()->isExposed(); });
            },
            besideOther, false },
        { "ours given a shape, at a point inside it", [&] { ours.setMask(QRegion(0, 0, 100, 100)); }, besideOther,
            false },
        { "ours given a shape, at a point outside it", [] {}, QPoint(880, 580), true },
        { "ours moved away",
            [&] {
                // At its new place the window covers x 100 to 399 and y 100 to 299, which leaves
                // the old point free.
                ours.move(100, 100);
                testsupport::processEventsUntil(
                    [&] { return ours.windowHandle()->geometry().topLeft() == QPoint(100, 100); });
            },
            besideOther, true },
    };
    for (const Step &step : steps) {
        step.act();
        // Gives the server and the watcher time to take the change in before the pointer tests it.
        testsupport::processEventsFor(100);
        EXPECT_EQ(motionReported(step.at), step.reported) << step.change;
    }
}

TEST_F(GlobalInputX11, KeysArriveWithTheirModifiersAndOnlyTheGrabbedChordIsHeldBack)
{
    testsupport::X11KeyRecorder focused;
    platform::X11KeySynth keys { QStringLiteral("xcb") };
    // The grab is for Q together with Control only, so Control by itself and the plain W still go
    // to the focused window.
    ASSERT_TRUE(input.grabKey(Qt::Key_Q, Qt::ControlModifier));
    using Key = platform::KeySynth::KeyEvent;

    const QList<InputEvent> events = collect(
        platform::GlobalInput::Keys,
        [&] {
            // W comes after Control is released, so it has to arrive without a modifier, and its
            // release marks the end of the sequence.
            keys.post({ Key { QStringLiteral("Control_L"), true }, Key { QStringLiteral("q"), true },
                Key { QStringLiteral("q"), false }, Key { QStringLiteral("Control_L"), false },
                Key { QStringLiteral("w"), true }, Key { QStringLiteral("w"), false } });
        },
        [](const InputEvent &event) { return event.key == Qt::Key_W && event.type == InputEventType::KeyUp; });

    // The listener sees all six events, the grabbed chord included; the grab takes keys from the
    // focused window, not from the listeners.
    ASSERT_EQ(events.size(), 6) << qPrintable(describe(events));
    EXPECT_EQ(events[1].key, Qt::Key_Q);
    EXPECT_EQ(events[1].type, InputEventType::KeyDown);
    EXPECT_EQ(events[1].modifiers, Qt::ControlModifier);
    EXPECT_EQ(events[2].type, InputEventType::KeyUp);
    EXPECT_EQ(events[4].key, Qt::Key_W);
    EXPECT_EQ(events[4].modifiers, Qt::NoModifier);
    QStringList reached;
    for (const auto &event : focused.takeEvents())
        reached << event.key;
    // Of the six events the press and release of q are missing, which leaves Control_L twice and w
    // twice.
    EXPECT_EQ(reached, QStringList({ "Control_L", "Control_L", "w", "w" }));
    input.ungrabKey(Qt::Key_Q, Qt::ControlModifier);
}

TEST_F(GlobalInputX11, ListenersMayLeaveFromInsideTheirCall)
{
    int calls = 0;
    int id = 0;
    // The callback captures id by reference because its value is known only once addListener has
    // returned.
    id = input.addListener(platform::GlobalInput::Motion, [&](const InputEvent &) {
        ++calls;
        input.removeListener(id);
    });
    ASSERT_NE(id, 0);

    pointer.moveTo({ 1300, 700 });
    // A second motion follows so that a listener still registered would raise the count to 2.
    pointer.moveTo({ 1310, 710 });
    testsupport::processEventsUntil([&] { return calls > 0; }, 3000);
    testsupport::processEventsFor(100);

    EXPECT_EQ(calls, 1);
}

TEST(InputTextX11, EachCharacterIsOneKeyPressEvenOutsideTheBasicPlane)
{
    testsupport::X11KeyRecorder focused;
    ASSERT_TRUE(focused.isOpen()) << "needs an X server (DISPLAY)";
    platform::X11Accessibility accessibility;

    // The emoji takes two UTF-16 units in a QString. Sent unit by unit it would give two key
    // presses, neither of them a character.
    ASSERT_TRUE(
        accessibility.typeText(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("é"), 1));

    QList<testsupport::X11KeyRecorder::KeyEvent> events;
    testsupport::processEventsUntil([&] {
        events << focused.takeEvents();
        // Three characters with a press and a release each make six events.
        return events.size() >= 6;
    });
    QStringList typed;
    for (const auto &event : events)
        typed << event.key + (event.down ? QStringLiteral(" down") : QStringLiteral(" up"));
    EXPECT_EQ(typed, QStringList({ "a down", "a up", "U0001F600 down", "U0001F600 up", "eacute down", "eacute up" }));
}

TEST(GlobalInputWayland, NothingCanBeWatchedAndTheLogSaysWhyOnce)
{
    platform::X11GlobalInput input(true);
    testsupport::StdoutCapture log;

    // An id of 0 means that the listener was refused, so there is nothing to remove later.
    EXPECT_EQ(input.addListener(platform::GlobalInput::Keys, [](const InputEvent &) {}), 0);
    EXPECT_EQ(input.addListener(platform::GlobalInput::Motion, [](const InputEvent &) {}), 0);
    EXPECT_FALSE(input.grabKey(Qt::Key_Q, Qt::ControlModifier));

    // Two refused listeners and a refused grab leave a single line in the log between them.
    EXPECT_EQ(log.text().count(QStringLiteral("Wayland")), 1) << qPrintable(log.text());
}

} // namespace
