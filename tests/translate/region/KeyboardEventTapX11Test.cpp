/*
 * Checks the keyboard shortcuts of LocalEventTool and its use of the accessibility interface. One
 * fixture types chords into a real X server, where a focused window records what reaches it and a
 * witness counts what the session input reports; comparing the two shows which keys the tool holds
 * back. The other fixture replaces input, permissions and accessibility with fakes, to cover a
 * refused permission, a missing session input and the text operations. Several tests also count
 * log lines, so the capture of standard output has to begin before the action it measures.
 */
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeScreenCapture.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/X11GlobalInput.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SessionInputWitness.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/X11KeyRecorder.h"
#include "tests/translate/region/RegionCaptureNeighbours.h"
#include "translate/region/LocalEventTool.h"
#include "translate/region/ScreenRegionSelector.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace
{

using Key = platform::KeySynth::KeyEvent;
using testsupport::X11KeyRecorder;

// Presses the keys in order and releases them in reverse, as a hand would: Control_L and q become
// Control_L down, q down, q up, Control_L up.
QList<Key> press(const QStringList &chord)
{
    QList<Key> events;
    for (const QString &key : chord)
        events << Key { key, true };
    for (auto key = chord.crbegin(); key != chord.crend(); ++key)
        events << Key { *key, false };
    return events;
}

QStringList keyNames(const QList<X11KeyRecorder::KeyEvent> &events)
{
    QStringList names;
    for (const auto &event : events)
        names << event.key + (event.down ? QStringLiteral(" down") : QStringLiteral(" up"));
    return names;
}

// The shortcuts typed by a second client of the test's X server while a test window has
// the keyboard focus, watched through the real session input.
class KeyboardEventTapX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests need a real server with both extensions. A failed assertion here ends the
        // set-up, and the test body is not run.
        ASSERT_TRUE(focused.isOpen()) << "needs an X server (DISPLAY)";
        ASSERT_TRUE(keys.isAvailable()) << "needs XTEST";
        ASSERT_TRUE(session.isListening()) << "needs RECORD";
        tool.startEventMonitoring();
        ASSERT_TRUE(tool.isMonitoring());
        // Drops what the window received during the set-up, so that the first chord starts from an
        // empty list.
        focused.takeEvents();
    }

    // Also hides a capture that a test left open.
    void TearDown() override { selector.hiden(); }

    // Types the chord, waits until the session input has reported its last release (the
    // server has then sent the focused window all it gets), and returns what reached it.
    QStringList type(const QStringList &chord, qsizetype reaching)
    {
        // The count is cumulative, so the target is set before posting: a chord of two keys waits
        // for two more releases. Held-back keys count too, as the session input sees them even
        // when the window does not.
        const int released = session.count(platform::InputEventType::KeyUp) + int(chord.size());
        keys.post(press(chord));
        EXPECT_TRUE(session.waitForCount(platform::InputEventType::KeyUp, released))
            << "the session input reports every release";
        QList<X11KeyRecorder::KeyEvent> events;
        // The events may come in several batches, so they are gathered until there are enough. If
        // too few come, the wait runs out and the shorter list is returned, for the caller's
        // comparison to reject.
        testsupport::processEventsUntil(
            [&] {
                events << focused.takeEvents();
                return events.size() >= reaching;
            },
            3000);
        return keyNames(events);
    }

    // The order of these members matters: later ones are built from earlier ones and are destroyed
    // before them, the tool first of all.
    X11KeyRecorder focused;
    platform::X11KeySynth keys { QStringLiteral("xcb") };
    platform::X11GlobalInput input { false };
    testsupport::SessionInputWitness session { input, platform::GlobalInput::Keys };
    // This constructor only looks up a connection by name. None was opened under this one, so the
    // permissions work without a bus.
    platform::LinuxPermissions permissions { false, QDBusConnection(QStringLiteral("deskloom-no-bus")),
        QStringLiteral("/nonexistent") };
    platform::FakeAccessibility accessibility;
    platform::FakeScreenCapture screens;
    testsupport::RegionCaptureNeighbours regionNeighbours { screens };
    ScreenRegionSelector selector { regionNeighbours.collaborators() };
    LocalEventTool tool {
        { .input = input, .permissions = permissions, .accessibility = accessibility, .regionSelector = selector }
    };
};

TEST_F(KeyboardEventTapX11, ControlQOpensTheCaptureAndDoesNotReachTheFocusedWindow)
{
    testsupport::StdoutCapture log;

    // Only the two Control_L events are expected, because q is held back. Asking for four would
    // wait until the time limit.
    const QStringList reached = type({ "Control_L", "q" }, 2);

    EXPECT_TRUE(selector.isShowing());
    EXPECT_EQ(reached, QStringList({ "Control_L down", "Control_L up" }));
    // The press and the release both act.
    EXPECT_EQ(log.text().count(QStringLiteral("Ctrl + Q 被按下")), 2) << qPrintable(log.text());
}

TEST_F(KeyboardEventTapX11, EscapeClosesTheCaptureAndStillReachesTheFocusedWindow)
{
    // Escape needs an open capture to close, so this step is a precondition and is asserted before
    // going on.
    type({ "Control_L", "q" }, 2);
    ASSERT_TRUE(selector.isShowing());
    // The capture must not be what closes on Escape here.
    focused.focus();
    // Started after the capture was opened, so that the lines logged for Control+Q stay out of it.
    testsupport::StdoutCapture log;

    const QStringList reached = type({ "Escape" }, 2);

    EXPECT_FALSE(selector.isShowing());
    EXPECT_EQ(reached, QStringList({ "Escape down", "Escape up" }));
    EXPECT_EQ(log.text().count(QStringLiteral("ESC 被按下")), 2) << qPrintable(log.text());
}

TEST_F(KeyboardEventTapX11, OtherKeysPassUnloggedAndOpenNothing)
{
    // Neither q alone, nor q with Alt or Super, nor Control with another key is the shortcut. Each
    // chord must reach the window complete and in order.
    const struct {
        QStringList chord;
        QStringList reached;
    } cases[] = {
        { { "a" }, { "a down", "a up" } },
        { { "q" }, { "q down", "q up" } },
        { { "Alt_L", "q" }, { "Alt_L down", "q down", "q up", "Alt_L up" } },
        { { "Super_L", "q" }, { "Super_L down", "q down", "q up", "Super_L up" } },
        { { "Control_L", "w" }, { "Control_L down", "w down", "w up", "Control_L up" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.chord.join(QLatin1Char('+'))));
        // A new capture for each case, so that output from one chord is not blamed on the next.
        testsupport::StdoutCapture log;

        EXPECT_EQ(type(c.chord, c.reached.size()), c.reached);

        EXPECT_FALSE(selector.isShowing());
        EXPECT_TRUE(log.text().isEmpty()) << qPrintable(log.text());
    }
}

// The same chord that loses its q while the tool is monitoring must now arrive whole, all four
// events of it.
TEST_F(KeyboardEventTapX11, AfterStoppingControlQReachesTheFocusedWindowAndOpensNothing)
{
    tool.stopMonitoring();

    EXPECT_EQ(type({ "Control_L", "q" }, 4), QStringList({ "Control_L down", "q down", "q up", "Control_L up" }));
    EXPECT_FALSE(selector.isShowing());
}

// The shortcut tool over fakes of the session input, the permissions and the
// accessibility interface.
class KeyboardEventTap : public ::testing::Test
{
protected:
    platform::FakeGlobalInput input;
    platform::FakePermissions permissions;
    platform::FakeAccessibility accessibility;
    platform::FakeScreenCapture screens;
    testsupport::RegionCaptureNeighbours regionNeighbours { screens };
    ScreenRegionSelector selector { regionNeighbours.collaborators() };
    LocalEventTool tool {
        { .input = input, .permissions = permissions, .accessibility = accessibility, .regionSelector = selector }
    };
};

// Without the permission nothing is watched, now or later in the launch.
TEST_F(KeyboardEventTap, WithoutAccessibilityNothingIsWatched)
{
    // Must be set before monitoring starts, since that call already depends on the answer.
    permissions.answers[platform::Permission::Accessibility] = false;
    testsupport::StdoutCapture log;

    tool.startEventMonitoring();
    tool.inputText(QStringLiteral("hello"));

    EXPECT_FALSE(input.hasListeners());
    EXPECT_TRUE(input.grabs.isEmpty());
    EXPECT_TRUE(accessibility.typed.isEmpty());
    EXPECT_EQ(tool.getSelectedText(), QString());
    // One line for each refused call: starting the monitoring, typing the text and reading the
    // selection. The read above therefore has to come before this count.
    EXPECT_EQ(log.text().count(QStringLiteral("请在系统偏好设置中启用辅助功能权限")), 3) << qPrintable(log.text());
}

TEST_F(KeyboardEventTap, NoSessionInputIsLoggedAndLeavesNothingHeld)
{
    // The permission is not refused here, so the failure comes from the input itself and is logged
    // with a different text.
    input.available = false;
    testsupport::StdoutCapture log;

    tool.startEventMonitoring();

    EXPECT_FALSE(tool.isMonitoring());
    EXPECT_TRUE(input.grabs.isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("无法创建事件监听")));
}

TEST_F(KeyboardEventTap, AccessibilityTextOperations)
{
    accessibility.selection = QStringLiteral("selected words");
    EXPECT_EQ(tool.getSelectedText(), QStringLiteral("selected words"));

    // No value and an empty string are separate cases: the first means that no element has the
    // focus, the second that the focused element has no description.
    const struct {
        std::optional<QString> description;
        const char *answer;
    } cases[] = {
        { std::nullopt, "无法获取焦点元素" },
        { QString(), "无法获取元素描述" },
        { QStringLiteral("Search field"), "Search field" },
    };
    for (const auto &c : cases) {
        accessibility.description = c.description;
        EXPECT_EQ(tool.getCurrentFocusedElementInfo(), QString::fromUtf8(c.answer));
    }

    tool.inputText(QStringLiteral("typed"));
    EXPECT_EQ(accessibility.typed, QStringList({ "typed" }));
}

} // namespace
