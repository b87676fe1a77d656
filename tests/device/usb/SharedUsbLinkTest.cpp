/*
 * Checks that the process-wide parser and USB link are wired to each other and to the installed
 * backend, by attaching a scripted mouse, sending one report and removing the mouse again. The
 * shared objects outlive the test, and the start count of 1 holds only if nothing in the process
 * started the link on this backend earlier.
 */
#include "app/session/RVUserInfoData.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/usb/UsbManager.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::reportFixture;

// The shared parser reads the shared USB link, which runs on the installed backend.
TEST(SharedUsbLink, FeedsTheSharedParserAndAnswersItsQuestions)
{
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope(scheduler);
    // The reference form of dynamic_cast throws when the installed backend is not the fake one.
    auto &backend = dynamic_cast<platform::FakeHidBackend &>(*platform::services().hid);
    auto &parser = ConnectionDataManager::sharedConnectionDataManager();
    EXPECT_EQ(&parser, &ConnectionDataManager::sharedConnectionDataManager());
    EXPECT_EQ(backend.starts, 1) << "the shared parser brought up the shared link";
    EXPECT_FALSE(parser.isTessik());

    const QString path = QStringLiteral("/dev/hidraw5");
    backend.attach(testsupport::hidInterface(path, 0xFF01, 0xABC8, 0xCA10));
    EXPECT_EQ(parser.getManufacturer(), QStringLiteral("Pavex.AI"));
    EXPECT_EQ(&UsbManager::sharedUsbManager(), &UsbManager::sharedUsbManager());
    EXPECT_EQ(backend.starts, 1);

    backend.sendInputReport(path, reportFixture(QStringLiteral("info_model_265")));
    const auto mouse = RVUserInfoData::sharedRVUserInfoData().mouseInfoItem();
    EXPECT_EQ(mouse->sn, "tovu120056789abc");
    EXPECT_EQ(mouse->deviceNum, 265) << "the new layout of the Pavex.AI manufacturer";
    EXPECT_EQ(mouse->deviceConnectionMode, 1);

    // Removing the device has to empty the sn that the report had set in the shared session.
    backend.remove(path);
    EXPECT_TRUE(RVUserInfoData::sharedRVUserInfoData().mouseInfoItem()->sn.isEmpty());
    EXPECT_FALSE(parser.isTessik());
}

} // namespace
