/*
 * Posts keystrokes to a real X server and compares what a recorder window received, event by
 * event, with what each action should type. Calls go to the keyboard manager, directly or through
 * the action manager, and from there to the X11 synthesiser; a few tests post to the synthesiser
 * itself. expectTyped() then waits for the recorder, compares the sequence and checks that no key
 * is still held.
 */
#include "base/storage/ServiceSettings.h"
#include "device/input/MacKeyCode.h"
#include "device/input/RVKeyboardEventManager.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScreenLock.h"
#include "platform/linux/X11ActiveApplication.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/keys/QuietKeyActionNeighbours.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/X11KeyRecorder.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace
{

using testsupport::X11KeyRecorder;
using Key = X11KeyRecorder::KeyEvent;
// Masks for the third field of a Key. X reports the modifier state from just before an event, so
// the press of Control_L carries 0 and its release still carries Control.
constexpr unsigned Shift = X11KeyRecorder::Shift;
constexpr unsigned Control = X11KeyRecorder::Control;
constexpr unsigned Alt = X11KeyRecorder::Alt;
constexpr unsigned Super = X11KeyRecorder::Super;

// Keystrokes posted through XTest into a focused client window of the test's X server,
// with the shipped key settings.
class KeystrokeSynthX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a display each
        // test fails here with the reason.
        ASSERT_TRUE(recorder.isOpen()) << "needs an X server (DISPLAY)";
        ASSERT_TRUE(synth.isAvailable()) << "needs XTEST";
        // Drops anything recorded before the test began, which would otherwise shift the first
        // comparison.
        recorder.takeEvents();
    }

    // Waits for the events the server may still be delivering (held chords), then for
    // any that should not come.
    QList<Key> received(qsizetype expected)
    {
        QList<Key> events;
        QElapsedTimer timer;
        timer.start();
        // Gives up after three seconds, so a lost event ends as a mismatch in expectTyped() and
        // not as a hang.
        while (events.size() < expected && timer.elapsed() < 3000) {
            events << recorder.takeEvents();
            QThread::msleep(5);
        }
        // When no event is expected the loop above ends at once, and this pause is the only time
        // in which an unwanted keystroke can still arrive.
        QThread::msleep(50);
        events << recorder.takeEvents();
        return events;
    }

    // Taking the events empties the recorder, so a second call in the same test compares only what
    // was typed since the first.
    void expectTyped(const QList<Key> &expected)
    {
        const QList<Key> events = received(expected.size());
        EXPECT_EQ(events, expected) << qPrintable(testsupport::describe(events));
        EXPECT_FALSE(recorder.anyKeyDown()) << "a key was left down";
    }

    // The order of these members matters: keyboard is built from synth, activeApplication and
    // screenLock, and actions from keyboard, so each has to stand below what it uses.
    X11KeyRecorder recorder;
    // The platform name is passed in rather than detected, which lets the Wayland test below build
    // a refusing synthesiser on the same X server.
    platform::X11KeySynth synth { QStringLiteral("xcb") };
    platform::X11ActiveApplication activeApplication;
    platform::FakeScreenLock screenLock;
    RVKeyboardEventManager keyboard { RVKeyboardEventManager::Collaborators { .keySynth = synth,
        .activeApplication = activeApplication,
        .screenLock = screenLock,
        .settings = ServiceSettings::shared() } };

    platform::FakePasteboard pasteboard;
    testsupport::QuietKeyActionNeighbours neighbours;
    RVActionManager actions { neighbours.collaborators(pasteboard, keyboard) };
};

TEST_F(KeystrokeSynthX11, PasteIsControlVWithEveryKeyReleased)
{
    // A single call with true has to produce the presses and the releases, with the modifier first
    // down and last up.
    keyboard.postKeyboardEvent(MacKeyCode::V, MacKeyFlag::Command, true);

    expectTyped(
        { { "Control_L", true, 0 }, { "v", true, Control }, { "v", false, Control }, { "Control_L", false, Control } });
}

TEST_F(KeystrokeSynthX11, ReturnAndDeleteArePressedAndReleased)
{
    actions.sendEnterWithKeyBoard();
    expectTyped({ { "Return", true, 0 }, { "Return", false, 0 } });

    actions.sendDelWithKeyBoard();
    expectTyped({ { "BackSpace", true, 0 }, { "BackSpace", false, 0 } });
}

TEST_F(KeystrokeSynthX11, ApplicationSwitchIsAltTab)
{
    actions.sendWindowTabWithKeyBoard();

    expectTyped({ { "Alt_L", true, 0 }, { "Tab", true, Alt }, { "Tab", false, Alt }, { "Alt_L", false, Alt } });
}

TEST_F(KeystrokeSynthX11, AiKeyCombinationHoldsShiftAltZX)
{
    keyboard.simulateCombinationKeyEvent();

    // The letters come up in the order they went down, the modifiers in reverse: Alt_L is released
    // with both bits still set, Shift_L with only Shift left.
    const unsigned held = Shift | Alt;
    expectTyped({ { "Shift_L", true, 0 }, { "Alt_L", true, Shift }, { "z", true, held }, { "x", true, held },
        { "z", false, held }, { "x", false, held }, { "Alt_L", false, held }, { "Shift_L", false, Shift } });
}

TEST_F(KeystrokeSynthX11, ShowDesktopIsSuperD)
{
    keyboard.backHome();

    expectTyped({ { "Super_L", true, 0 }, { "d", true, Super }, { "d", false, Super }, { "Super_L", false, Super } });
}

TEST_F(KeystrokeSynthX11, BackFollowsTheActiveWindowsApplicationClass)
{
    struct Case {
        const char *applicationClass;
        QList<Key> typed;
    };
    // The class is compared as a whole: "Google-chrome" goes back with Alt+Left, while
    // "Google-chrome-beta" types nothing. The file manager gets Alt+Up, which goes to the parent
    // folder.
    const QList<Case> cases = {
        { "org.gnome.Nautilus",
            { { "Alt_L", true, 0 }, { "Up", true, Alt }, { "Up", false, Alt }, { "Alt_L", false, Alt } } },
        { "firefox-esr",
            { { "Alt_L", true, 0 }, { "Left", true, Alt }, { "Left", false, Alt }, { "Alt_L", false, Alt } } },
        { "Google-chrome",
            { { "Alt_L", true, 0 }, { "Left", true, Alt }, { "Left", false, Alt }, { "Alt_L", false, Alt } } },
        { "Google-chrome-beta", {} },
        { "XTerm", {} },
    };
    recorder.makeActive();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.applicationClass);
        recorder.setApplicationClass(QString::fromLatin1(c.applicationClass));
        // Created anew for each case, so the name looked for below can't come from an earlier
        // case's output.
        testsupport::StdoutCapture log;

        keyboard.performActionBasedOnActiveApp();

        expectTyped(c.typed);
        EXPECT_TRUE(log.text().contains(QStringLiteral("当前激活应用: %1").arg(c.applicationClass)));
    }
}

TEST_F(KeystrokeSynthX11, NoActiveWindowTypesNothing)
{
    recorder.clearActive();
    testsupport::StdoutCapture log;

    keyboard.performActionBasedOnActiveApp();

    expectTyped({});
    EXPECT_TRUE(log.text().contains(QStringLiteral("当前应用不是 Finder 或浏览器")));
}

TEST_F(KeystrokeSynthX11, AnUnknownKeyPostsNoneOfTheSequence)
{
    testsupport::StdoutCapture log;

    // Control_L exists and comes first, so posting key by key would already have pressed it before
    // the unknown name was met. The empty expectation below shows that the names are checked
    // before anything is sent.
    EXPECT_FALSE(
        synth.post({ { "Control_L", true }, { "NoSuchKey", true }, { "NoSuchKey", false }, { "Control_L", false } }));

    expectTyped({});
    EXPECT_TRUE(log.text().contains(QStringLiteral("No key on this keyboard types \"NoSuchKey\"")));
}

TEST_F(KeystrokeSynthX11, AKeyLeftDownIsReleasedAtTheEnd)
{
    // The sequence ends with both keys down; post() adds the missing releases itself, last pressed
    // first, which gives four events for the two asked for.
    ASSERT_TRUE(synth.post({ { "Shift_L", true }, { "a", true } }));

    expectTyped({ { "Shift_L", true, 0 }, { "a", true, Shift }, { "a", false, Shift }, { "Shift_L", false, Shift } });
}

TEST_F(KeystrokeSynthX11, WaylandSaysSoOnceAndTypesNothing)
{
    platform::X11KeySynth onWayland(QStringLiteral("wayland"));
    testsupport::StdoutCapture log;

    EXPECT_FALSE(onWayland.isAvailable());
    // One availability query and two posts could each log the problem; the count of 1 below covers
    // all three calls.
    EXPECT_FALSE(onWayland.post({ { "Return", true }, { "Return", false } }));
    EXPECT_FALSE(onWayland.post({ { "Return", true }, { "Return", false } }));

    expectTyped({});
    EXPECT_EQ(log.text().count(QStringLiteral("Keystrokes cannot be synthesised")), 1) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Wayland")));
}

} // namespace
