/*
 * Checks when a drag leads to an offer of translation, and when it must not. Tests send press and
 * motion events through a fake input, move a manual clock forward and read the recorded calls, so
 * no real time passes. beginGlobalEventMonitor() is called again after the switch changes: it
 * attaches or drops the input listener according to transOpen. The last test drives the same path
 * through the main window and its notification.
 */
#include "home/window/SelectionMonitor.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "home/ports/SelectionTranslation.h"
#include "home/window/HomeWindowController.h"
#include "platform/fake/FakeGlobalInput.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/support/ManualScheduler.h"

#include <gtest/gtest.h>

namespace
{

// Keeps the calls in order, so a test can tell a drag that merely began from one that was offered.
struct RecordingTranslation : SelectionTranslation {
    void selectionDragBegan() override { calls << QStringLiteral("began"); }
    void selectionTranslate() override { calls << QStringLiteral("translate"); }
    QStringList calls;
};

struct NoCloudConfiguration : CloudConfigurationRefresh {
    void getCloudDeviceDisposition(std::function<void()> done) override { done(); }
};

platform::InputEvent press(Qt::MouseButton button)
{
    platform::InputEvent event;
    event.type = platform::InputEventType::ButtonDown;
    event.button = button;
    event.position = { 100, 100 };
    return event;
}

// Motion reports the buttons held down in buttons, whereas a press names its one button in button.
// The point lies 20 to the right of the press position.
platform::InputEvent motion(Qt::MouseButtons held)
{
    platform::InputEvent event;
    event.type = platform::InputEventType::Motion;
    event.position = { 120, 100 };
    event.buttons = held;
    return event;
}

// The main window's monitor of drags in the other applications, over input the test sends
// and a clock it moves.
class SelectionMonitorTest : public ::testing::Test
{
protected:
    // The switch is passed as a function that reads the member on each call, so a test can flip
    // transOpen while a monitor is alive and the monitor sees the new value the next time it asks.
    SelectionMonitor::Dependencies dependencies()
    {
        return { .input = input,
            .transOpen = [this] { return transOpen; },
            .translation = translation,
            .scheduler = scheduler };
    }

    platform::FakeGlobalInput input;
    RecordingTranslation translation;
    testsupport::ManualScheduler scheduler;
    bool transOpen = true;
};

TEST_F(SelectionMonitorTest, OffersTheTranslationHalfASecondAfterTheLastDragEvent)
{
    SelectionMonitor monitor(dependencies());
    monitor.beginGlobalEventMonitor();

    input.send(press(Qt::LeftButton));
    EXPECT_EQ(translation.calls, QStringList { "began" });
    // Each pause of 400 ms is shorter than the 500 ms wait, so the four steps cover 1600 ms
    // without an offer. The last motion is then 400 ms old: 99 more make 499, still too early, and
    // 1 more makes 500.
    for (int step = 0; step < 4; ++step) {
        input.send(motion(Qt::LeftButton));
        scheduler.advance(400);
    }
    EXPECT_EQ(translation.calls, QStringList { "began" }) << "each drag event starts the wait again";
    scheduler.advance(99);
    EXPECT_EQ(translation.calls.size(), 1);
    scheduler.advance(1);
    EXPECT_EQ(translation.calls, (QStringList { "began", "translate" }));
    scheduler.advance(5000);
    EXPECT_EQ(translation.calls.size(), 2) << "one offer per drag";
}

TEST_F(SelectionMonitorTest, MovesWithoutTheLeftButtonAndOtherButtonsOfferNothing)
{
    SelectionMonitor monitor(dependencies());
    monitor.beginGlobalEventMonitor();

    input.send(press(Qt::RightButton));
    input.send(motion(Qt::NoButton));
    // A drag with the right button held must be ignored just like a plain move; the 2000 ms that
    // follow are four times the normal wait.
    input.send(motion(Qt::RightButton));
    scheduler.advance(2000);
    EXPECT_TRUE(translation.calls.isEmpty());
}

TEST_F(SelectionMonitorTest, TheSwitchDecidesWhetherDragsAreWatchedAndOffered)
{
    SelectionMonitor monitor(dependencies());
    transOpen = false;
    monitor.beginGlobalEventMonitor();
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_FALSE(input.hasListeners());

    transOpen = true;
    monitor.beginGlobalEventMonitor();
    // Motion alone is enough to start the wait, with no press before it. The switch goes off
    // during the wait, so the monitor has to ask again when the 500 ms are over.
    input.send(motion(Qt::LeftButton));
    transOpen = false;
    scheduler.advance(500);
    EXPECT_TRUE(translation.calls.isEmpty()) << "switched off while the drag settled";

    // The listener is still attached here, because changing transOpen does not by itself tell the
    // monitor anything. The begin call that follows finds the switch off and detaches it.
    input.send(motion(Qt::LeftButton));
    monitor.beginGlobalEventMonitor();
    scheduler.advance(500);
    EXPECT_FALSE(input.hasListeners());
    EXPECT_TRUE(translation.calls.isEmpty()) << "switching off drops the pending offer";
}

TEST_F(SelectionMonitorTest, WithoutTheSessionsInputThereIsNoMonitor)
{
    // Set before the monitor is made, so it holds whether availability is looked at on
    // construction or on beginning.
    input.available = false;
    SelectionMonitor monitor(dependencies());
    monitor.beginGlobalEventMonitor();
    EXPECT_FALSE(monitor.isMonitoring());
}

// The main window starts the monitor at once and again on each change of the switch; one
// monitor remains however often the switch is told.
TEST_F(SelectionMonitorTest, TheMainWindowKeepsOneMonitorAcrossSwitchChanges)
{
    NoCloudConfiguration cloud;
    RVUserInfoData session;
    testsupport::HomeViewNeighbours home(cloud, session, dependencies());
    HomeWindowController controller(home.neighbours());
    EXPECT_TRUE(controller.selectionMonitor().isMonitoring());

    const QString wordEnable = QString::fromLatin1(NotificationName::WordEnable);
    // Posted twice with the switch still on, which asks a running monitor to begin again. One
    // motion must then give exactly one offer.
    NotificationCenter::defaultCenter().post(wordEnable);
    NotificationCenter::defaultCenter().post(wordEnable);
    input.send(motion(Qt::LeftButton));
    scheduler.advance(500);
    // There is no "began" in the list because only a motion was sent, without a press.
    EXPECT_EQ(translation.calls, QStringList { "translate" }) << "a second monitor would offer twice";

    transOpen = false;
    NotificationCenter::defaultCenter().post(wordEnable);
    EXPECT_FALSE(input.hasListeners());
    // With no listener left this drag reaches nobody, so the count stays at the one offer made
    // earlier.
    input.send(motion(Qt::LeftButton));
    scheduler.advance(500);
    EXPECT_EQ(translation.calls.size(), 1);
}

} // namespace
