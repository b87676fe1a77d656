/*
 * Takes the process-wide link, session and parser through one life of a mouse on the fake central:
 * found, connected, reporting its model, then gone. The fake hands over its events only when told
 * to, so deliveries alternate with steps of the manual clock.
 */
#include "app/session/RVUserInfoData.h"
#include "device/ble/BluetoothService.h"
#include "device/protocol/ConnectionDataManager.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeBleCentral.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"

#include <gtest/gtest.h>

namespace
{

using platform::BleState;
using platform::FakeBleCentral;
namespace BleProperty = platform::BleProperty;

// The shared link runs on the installed central and feeds the shared parser, which asks
// it about the mouse's services.
TEST(SharedBluetoothLink, FeedsTheSharedParserAndAnswersItsQuestions)
{
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope(scheduler);
    // The cast to a reference throws if the installed central is not the fake one, which ends the
    // test at once.
    auto &central = dynamic_cast<FakeBleCentral &>(*platform::services().bleCentral);
    const QString mouse = QStringLiteral("shared-mouse");
    const QString newLayoutService = QStringLiteral("0783FFF1-8535-B5A0-7140-A304D2495CB8");
    FakeBleCentral::Peripheral peripheral;
    // The mouse announces the new-layout service and also carries it, with one characteristic that
    // notifies and one that takes writes.
    peripheral.info = { mouse, QStringLiteral("Voice Mouse"), { newLayoutService } };
    peripheral.services = { { { QStringLiteral("service-1"), newLayoutService },
        { { QStringLiteral("char-1"), QStringLiteral("FFF1"), BleProperty::Notify },
            { QStringLiteral("char-2"), QStringLiteral("B03F"), BleProperty::WriteWithoutResponse } } } };
    central.addPeripheral(peripheral);

    BluetoothService &link = BluetoothService::sharedManager();
    EXPECT_EQ(&link, &BluetoothService::sharedManager());
    central.setState(BleState::PoweredOn);
    // The first delivery brings the power state, the clock step runs the delays that follow, and
    // the second delivery brings what those started.
    central.deliverAll();
    scheduler.advance(2000);
    central.deliverAll();
    ASSERT_TRUE(link.connected());
    scheduler.advance(500);
    EXPECT_EQ(central.writes.size(), 2);

    central.notify(mouse, QStringLiteral("fff1"), testsupport::reportFixture(QStringLiteral("info_model_265")));
    central.deliverAll();
    RVUserInfoData &session = RVUserInfoData::sharedRVUserInfoData();
    EXPECT_EQ(session.mouseInfoItem()->deviceConnectionMode, 2);
    EXPECT_EQ(session.mouseInfoItem()->deviceNum, 265) << "the parser asked the link: the new-layout service";
    EXPECT_EQ(ConnectionDataManager::sharedConnectionDataManager().isBooth(), true);

    // Both changes are queued and delivered together. The shared objects outlive this test, so it
    // ends with the record empty and the link idle.
    central.setConnectedToSystem(mouse, false);
    central.setState(BleState::PoweredOff);
    central.deliverAll();
    EXPECT_TRUE(session.mouseInfoItem()->sn.isEmpty());
    EXPECT_FALSE(link.isWaitingForConnect());
}

} // namespace
