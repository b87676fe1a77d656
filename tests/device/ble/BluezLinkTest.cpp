/*
 * Drives the Bluetooth link over real D-Bus traffic against a mocked BlueZ and checks both ends:
 * the calls the mock received, and what reached the mouse record, the service state and the log. A
 * test starts the mock, then the link, and waits by moving a manual clock while the event loop
 * turns. The private bus must be up before either, so SetUp starts it. The mock counts calls from
 * its start, so a reconnection adds to the earlier writes instead of starting again at zero.
 */
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "platform/linux/BluezCentral.h"
#include "tests/device/ble/BleLinkHarness.h"
#include "tests/device/ble/MockBluez.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include <QDBusArgument>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// BlueZ writes the address into the path with underscores; the mock's own methods take the same
// mouse as 11:22:33:44:55:66. The characteristic paths are built from this one, so it has to be
// defined above them.
const QString kDevice = QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66");
const QString kNotifyCharacteristic = kDevice + QStringLiteral("/service0010/char0011");
const QString kWriteCharacteristic = kDevice + QStringLiteral("/service0010/char0014");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kBluezMockInterface = QStringLiteral("org.bluez.Mock");
// Four bytes, 0A 03 27 00. The link is expected to write this request first and the five-byte one
// below second.
const QByteArray kCodeRequest = QByteArray::fromHex("0a032700");
const QByteArray kInfoRequest = QByteArray::fromHex("0a04a00000");

// A map nested in a D-Bus reply can arrive still packed as a QDBusArgument, and toMap() would then
// give an empty map. That case is unpacked with qdbus_cast; an ordinary map takes the other
// branch.
QVariantMap toMap(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QDBusArgument>()
        ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>())
        : value.toMap();
}

// The link on BlueZ over a private bus with a mocked BlueZ, on a manual clock.
class BluezLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // bus.
        ASSERT_TRUE(bluez.startBus()) << qPrintable(bluez.error());
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::RefreshView), &m_observer,
            [this](const QVariant &) { ++refreshViews; });
    }

    void TearDown() override
    {
        // The harness was built on a reference to the central, so it goes first. Resetting an
        // empty pointer does nothing, which lets a test call TearDown itself before GoogleTest
        // does.
        m_link.reset();
        m_central.reset();
    }

    void startMock(const QStringList &options = {})
    {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(bluez.startBluez(options)) << qPrintable(bluez.error());
    }

    void startLink()
    {
        m_central = std::make_unique<platform::BluezCentral>(bluez.systemBus());
        m_link = std::make_unique<testsupport::BleLinkHarness>(*m_central);
    }

    // Runs the event loop, moving the clock 10 ms at a time, until done() holds.
    bool runUntil(const std::function<bool()> &done)
    {
        // Replies from the bus need the event loop and the link's delays need the manual clock, so
        // both have to move together. The clock step sits inside the condition, so each check of
        // done() moves time first. The result is false when the limit runs out.
        return testsupport::processEventsUntil(
            [&] {
                scheduler.advance(10);
                return done();
            },
            20000);
    }

    // The mouse found, ready, asked for its code and information and answered.
    void connectMouse()
    {
        startMock();
        startLink();
        // Both requests have been written by the time the mode is 2, so callers can count two
        // writes without waiting again.
        ASSERT_TRUE(runUntil([this] { return record().deviceConnectionMode == 2; })) << qPrintable(log.text());
    }

    // Goes through the session on each call, so a test sees the present record even after a
    // disconnection.
    RVMouseInfoItem &record() { return *m_link->session.mouseInfoItem(); }
    BluetoothService &service() { return m_link->service; }

    // Each entry holds the written bytes at index 0 and the options map at index 1.
    QList<QVariantList> writes() { return bluez.methodCalls(kWriteCharacteristic, QStringLiteral("WriteValue")); }

    // Members are destroyed in reverse order, so the bus outlives all the others and the scheduler
    // outlives the scope that refers to it.
    testsupport::MockBluez bluez;
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    testsupport::StdoutCapture log;
    // Counts RefreshView notifications: 1 once the mouse is ready, 2 after it has left.
    int refreshViews = 0;

private:
    QObject m_observer;
    std::unique_ptr<platform::BluezCentral> m_central;
    std::unique_ptr<testsupport::BleLinkHarness> m_link;
};

TEST_F(BluezLinkTest, MouseIsConnectedSubscribedAskedAndItsDeviceInformationBecomesABluetoothRecord)
{
    connectMouse();

    EXPECT_FALSE(bluez.methodCalls(kDevice, QStringLiteral("Connect")).isEmpty());
    EXPECT_FALSE(bluez.methodCalls(kNotifyCharacteristic, QStringLiteral("StartNotify")).isEmpty());
    const QList<QVariantList> calls = writes();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].value(0).toByteArray(), kCodeRequest);
    EXPECT_EQ(calls[1].value(0).toByteArray(), kInfoRequest);
    // In BlueZ the type "command" is a write without response and "request" is one with response.
    for (const QVariantList &call : calls)
        EXPECT_EQ(toMap(call.value(1)).value(QStringLiteral("type")).toString(), QStringLiteral("command"));

    EXPECT_EQ(record().sn, QStringLiteral("tovu120056789abc"));
    EXPECT_EQ(record().code, QStringLiteral("1122334455667788")) << "the code asked first stays on the new record";
    EXPECT_EQ(record().deviceNum, 3) << "FFF0 means the old layout";
    EXPECT_EQ(record().power, 0x55);
    EXPECT_EQ(refreshViews, 1);
    EXPECT_EQ(service().discoveredPeripheral(), kDevice);
    // The short UUID FFF0 is reported in its full form, set into the Bluetooth base UUID.
    EXPECT_EQ(service().uuid(), QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb"));
    EXPECT_FALSE(service().isNewAgreement());
    EXPECT_TRUE(log.text().contains(QStringLiteral("正在连接:Voice Mouse,(1812, FFF0)")));
}

TEST_F(BluezLinkTest, WriteCharacteristicWithTheWriteFlagIsWrittenWithResponse)
{
    startMock({ QStringLiteral("--write-flags"), QStringLiteral("write-without-response,write") });
    startLink();
    // The characteristic offers both kinds of write here, and the link has to choose the one with
    // response. Two writes are enough to see the choice, so the record is not waited for.
    ASSERT_TRUE(runUntil([this] { return writes().size() == 2; }));
    for (const QVariantList &call : writes())
        EXPECT_EQ(toMap(call.value(1)).value(QStringLiteral("type")).toString(), QStringLiteral("request"));
}

TEST_F(BluezLinkTest, ServicesAreDiscoveredOnceBluezHasResolvedThem)
{
    startMock({ QStringLiteral("--services-unresolved") });
    startLink();
    // Waits until the log names the device, so that the silence checked below cannot come from a
    // mouse not yet noticed.
    ASSERT_TRUE(runUntil([this] { return log.text().contains(QStringLiteral("---") + kDevice); }));
    // Three seconds of manual time let pending delays run out, then the real loop gets time for
    // bus traffic. Only after both does a missing StartNotify mean that the link is holding back.
    scheduler.advance(3000);
    testsupport::processEventsFor(200);
    EXPECT_FALSE(service().connected());
    EXPECT_TRUE(bluez.methodCalls(kNotifyCharacteristic, QStringLiteral("StartNotify")).isEmpty());

    ASSERT_TRUE(bluez.call(kDevice, kMockInterface, QStringLiteral("UpdateProperties"),
        { QStringLiteral("org.bluez.Device1"), QVariantMap { { QStringLiteral("ServicesResolved"), true } } }))
        << qPrintable(bluez.error());
    ASSERT_TRUE(runUntil([this] { return record().deviceConnectionMode == 2; }));
}

TEST_F(BluezLinkTest, MouseLeavingTheSystemClearsTheRecordAndComingBackMakesItReadyAgain)
{
    connectMouse();
    const QVariantList mouse { QStringLiteral("hci0"), QStringLiteral("11:22:33:44:55:66") };

    ASSERT_TRUE(bluez.call(QStringLiteral("/"), kBluezMockInterface, QStringLiteral("DisconnectDevice"), mouse))
        << qPrintable(bluez.error());
    // The serial number was filled by the first connection, so an empty one shows that the record
    // was cleared.
    ASSERT_TRUE(runUntil([this] { return record().sn.isEmpty(); }));
    EXPECT_EQ(refreshViews, 2);
    EXPECT_FALSE(service().connected());
    EXPECT_TRUE(service().isWaitingForConnect());

    ASSERT_TRUE(bluez.call(QStringLiteral("/"), kBluezMockInterface, QStringLiteral("ConnectDevice"), mouse))
        << qPrintable(bluez.error());
    ASSERT_TRUE(runUntil([this] { return record().deviceConnectionMode == 2; }));
    // Two requests from the first connection and two from the second, as the mock keeps its call
    // list.
    EXPECT_EQ(writes().size(), 4);
}

TEST_F(BluezLinkTest, AdapterPowerGivesTheState)
{
    connectMouse();
    ASSERT_TRUE(bluez.call(QStringLiteral("/org/bluez/hci0"), kMockInterface, QStringLiteral("UpdateProperties"),
        { QStringLiteral("org.bluez.Adapter1"), QVariantMap { { QStringLiteral("Powered"), false } } }))
        << qPrintable(bluez.error());
    ASSERT_TRUE(runUntil([this] { return log.text().contains(QStringLiteral("蓝牙已关闭")); }));
    EXPECT_FALSE(service().isWaitingForConnect());

    ASSERT_TRUE(bluez.call(QStringLiteral("/org/bluez/hci0"), kMockInterface, QStringLiteral("UpdateProperties"),
        { QStringLiteral("org.bluez.Adapter1"), QVariantMap { { QStringLiteral("Powered"), true } } }))
        << qPrintable(bluez.error());
    // Waiting is false while the adapter is off, true once it is back, and false again when the
    // mouse is connected. The true state must be caught before the next wait, which ends with the
    // mouse connected.
    ASSERT_TRUE(runUntil([this] { return service().isWaitingForConnect(); }));
    ASSERT_TRUE(runUntil([this] { return writes().size() == 4; })) << "the poll finds the mouse again";
    EXPECT_FALSE(service().isWaitingForConnect());
}

TEST_F(BluezLinkTest, NoBluezOrNoAdapterIsUnsupported)
{
    // The round without BlueZ has to come first, because a mock once started stays on the bus
    // until the fixture is destroyed.
    for (const bool withBluez : { false, true }) {
        SCOPED_TRACE(withBluez ? "BlueZ without an adapter" : "no BlueZ on the bus");
        // A capture for each round, so the second cannot pass on the message of the first.
        testsupport::StdoutCapture caseLog;
        if (withBluez)
            startMock({ QStringLiteral("--no-adapter") });
        startLink();
        EXPECT_TRUE(runUntil([&caseLog] { return caseLog.text().contains(QStringLiteral("该设备不支持蓝牙")); }));
        // Without this, the next startLink would replace the central while the old harness still
        // refers to it.
        TearDown();
    }
}

} // namespace
