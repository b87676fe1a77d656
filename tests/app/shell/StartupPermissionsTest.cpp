/*
 * Runs the permission step of the start-up services on the fake desktop and judges it by the log,
 * the key grabs and the region selector. Permission answers have to be set in the fake before the
 * step runs. Once the step has grabbed its shortcut, key events sent through the fake input travel
 * to the region selector, which shows or hides.
 */
#include "app/shell/DefaultStartupServices.h"
#include "platform/fake/FakeGlobalInput.h"
#include "platform/fake/FakePermissions.h"
#include "tests/app/shell/StartupNeighbours.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using platform::Permission;

// The start-up step of the permissions on the test's fake desktop.
class StartupPermissions : public ::testing::Test
{
protected:
    // The destructor body runs while the members still exist, so the event tool and the selector
    // are shut down before neighbours is destroyed.
    ~StartupPermissions() override
    {
        neighbours.eventTool.stopMonitoring();
        permissions.answers.clear();
        neighbours.regionSelector.hiden();
    }

    testsupport::StartupNeighbours neighbours;
    // Members are built in declaration order, so this lookup in platform::services() happens after
    // neighbours is constructed. The cast is unchecked: the installed service has to be the fake.
    platform::FakePermissions &permissions
        = static_cast<platform::FakePermissions &>(*platform::services().permissions);
    platform::FakeGlobalInput &input = static_cast<platform::FakeGlobalInput &>(*platform::services().globalInput);
};

TEST_F(StartupPermissions, RefusedBluetoothOpensThePageAndTheShortcutsStart)
{
    // Bluetooth is the one answer changed here; the log lines below show that speech recognition
    // and the microphone still count as granted.
    permissions.answers[Permission::Bluetooth] = false;
    testsupport::StdoutCapture log;

    DefaultStartupServices(neighbours.collaborators()).checkPermissionsAndStartEventTap();

    EXPECT_TRUE(log.text().contains(QStringLiteral("The permission page is not built yet")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("User granted speech recognition authorization.")));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Microphone access granted")));
    EXPECT_EQ(input.grabs, QList<platform::FakeGlobalInput::Grab>({ { Qt::Key_Q, Qt::ControlModifier } }));

    // Control+Q, the grabbed pair, has to show the selector, and a plain Escape afterwards has to
    // hide it.
    platform::InputEvent key;
    key.key = Qt::Key_Q;
    key.modifiers = Qt::ControlModifier;
    key.type = platform::InputEventType::KeyDown;
    input.send(key);
    EXPECT_TRUE(neighbours.regionSelector.isShowing());
    key.key = Qt::Key_Escape;
    key.modifiers = {};
    input.send(key);
    EXPECT_FALSE(neighbours.regionSelector.isShowing());
}

TEST_F(StartupPermissions, GrantedBluetoothOpensNoPage)
{
    testsupport::StdoutCapture log;

    DefaultStartupServices(neighbours.collaborators()).checkPermissionsAndStartEventTap();

    EXPECT_FALSE(log.text().contains(QStringLiteral("permission page")));
    EXPECT_TRUE(neighbours.eventTool.isMonitoring());
}

} // namespace
