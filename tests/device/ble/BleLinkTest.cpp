#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "platform/BleUuid.h"
#include "platform/fake/FakeBleCentral.h"
#include "tests/device/ble/BleLinkHarness.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using platform::BleCharacteristic;
using platform::BleState;
using platform::BleWriteType;
using platform::FakeBleCentral;
namespace BleProperty = platform::BleProperty;
using testsupport::reportFixture;

const QString kMouse = QStringLiteral("mouse");
const QByteArray kCodeRequest = QByteArray::fromHex("0a032700");
const QByteArray kInfoRequest = QByteArray::fromHex("0a04a00000");
constexpr quint8 kWriteWithoutResponse = BleProperty::WriteWithoutResponse;
constexpr quint8 kNotify = BleProperty::Notify;

BleCharacteristic characteristic(const QString &uuid, quint8 properties)
{
    const QString canonical = platform::bleUuidText(uuid);
    return { QStringLiteral("char-") + canonical, canonical, properties };
}

FakeBleCentral::Service gattService(const QString &uuid, const QList<BleCharacteristic> &characteristics = {})
{
    const QString canonical = platform::bleUuidText(uuid);
    return { { QStringLiteral("service-") + canonical, canonical }, characteristics };
}

FakeBleCentral::Peripheral peripheral(const QString &identifier, const QList<FakeBleCentral::Service> &services)
{
    FakeBleCentral::Peripheral made;
    made.info = { identifier, QStringLiteral("Voice Mouse"), {} };
    for (const FakeBleCentral::Service &offered : services)
        made.info.serviceUuids << offered.service.uuid;
    made.services = services;
    return made;
}

// The usual mouse: service FFF0 with the notify characteristic FFF1 and the write
// characteristic FFF2.
FakeBleCentral::Peripheral fff0Mouse(quint8 writeProperties = kWriteWithoutResponse)
{
    return peripheral(kMouse,
        { gattService(QStringLiteral("fff0"),
            { characteristic(QStringLiteral("fff1"), kNotify),
                characteristic(QStringLiteral("fff2"), writeProperties) }) });
}

QList<QByteArray> writtenValues(const FakeBleCentral &central)
{
    QList<QByteArray> values;
    for (const FakeBleCentral::Write &write : central.writes)
        values << write.value;
    return values;
}

class BleLinkTest : public ::testing::Test
{
protected:
    BleLinkTest()
    {
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::RefreshView), &m_observer,
            [this](const QVariant &) { ++refreshViews; });
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(NotificationName::MouseLost), &m_observer, [this](const QVariant &) { ++mouseLosses; });
    }

    // Moves the clock in steps of 10 ms and lets the central answer after each.
    void runFor(int ms)
    {
        central.deliverAll();
        for (int elapsed = 0; elapsed < ms; elapsed += 10) {
            scheduler.advance(10);
            central.deliverAll();
        }
    }

    void setState(BleState state)
    {
        central.setState(state);
        central.deliverAll();
    }

    // Bluetooth on, the 1 s pause, the first poll one second later.
    void powerOnAndPoll()
    {
        setState(BleState::PoweredOn);
        runFor(2000);
    }

    // The mouse ready and its code and information requests written.
    void connectMouse(const FakeBleCentral::Peripheral &mouse = fff0Mouse())
    {
        central.addPeripheral(mouse);
        powerOnAndPoll();
        ASSERT_TRUE(link.service.connected());
        runFor(500);
        ASSERT_EQ(central.writes.size(), 2);
    }

    RVMouseInfoItem &record() { return *link.session.mouseInfoItem(); }

    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    testsupport::StdoutCapture log;
    FakeBleCentral central;
    testsupport::BleLinkHarness link { central };
    BluetoothService &service = link.service;
    int refreshViews = 0;
    int mouseLosses = 0;

private:
    QObject m_observer;
};

TEST_F(BleLinkTest, MouseOnFff0IsSubscribedAndAskedForItsCodeThenItsInformationHalfASecondAfterItIsReady)
{
    central.addPeripheral(fff0Mouse());
    setState(BleState::PoweredOn);
    runFor(1000);
    EXPECT_TRUE(service.isWaitingForConnect());
    EXPECT_TRUE(central.connectRequests.isEmpty()) << "the first poll comes one interval after the poll starts";

    runFor(1000);
    EXPECT_EQ(central.connectRequests, QStringList { kMouse });
    ASSERT_EQ(central.notifyChanges.size(), 1);
    EXPECT_EQ(central.notifyChanges[0].characteristicUuid, QStringLiteral("FFF1"));
    EXPECT_TRUE(central.notifyChanges[0].enabled);
    EXPECT_EQ(central.reads, QStringList { QStringLiteral("FFF1") }) << "a subscription reads the value";
    EXPECT_TRUE(service.connected());
    EXPECT_EQ(service.discoveredPeripheral(), kMouse);
    EXPECT_EQ(service.writeCharacteristicUuid(), QStringLiteral("FFF2"));
    EXPECT_FALSE(service.isWaitingForConnect());
    EXPECT_EQ(service.pendingConnections(), QSet<QString> { kMouse });

    runFor(490);
    EXPECT_TRUE(central.writes.isEmpty());
    runFor(10);
    EXPECT_EQ(writtenValues(central), (QList<QByteArray> { kCodeRequest, kInfoRequest }));
    for (const FakeBleCentral::Write &write : central.writes) {
        EXPECT_EQ(write.peripheral, kMouse);
        EXPECT_EQ(write.characteristicUuid, QStringLiteral("FFF2"));
        EXPECT_EQ(write.type, BleWriteType::WithoutResponse);
    }

    runFor(5000);
    EXPECT_EQ(central.connectRequests.size(), 1) << "a ready mouse stops the poll";

    const QString text = log.text();
    for (const char *line : { "开始扫描", "蓝牙已开启", "正在连接:Voice Mouse,(FFF0)", "---mouse", "---订阅,UUID--FFF1",
             "---读写,UUID--FFF2", "外设已经完成连接", "当前设备的uuid == 0000fff0-0000-1000-8000-00805f9b34fb" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    EXPECT_LT(text.indexOf(QStringLiteral("开始扫描")), text.indexOf(QStringLiteral("蓝牙已开启")));
}

TEST_F(BleLinkTest, ServicesGiveTheUuidTheLayoutAndTheModelNumberOfTheDeviceInformation)
{
    const QList<BleCharacteristic> mouseCharacteristics = { characteristic(QStringLiteral("fff1"), kNotify),
        characteristic(QStringLiteral("fff2"), kWriteWithoutResponse) };
    const struct {
        const char *name;
        QList<FakeBleCentral::Service> services;
        const char *uuid;
        bool isNewAgreement;
        qint64 modelOfInfo265; // info_model_265: 265 in the new layout, 3 in the old one
    } cases[] = {
        { "16-bit fff0", { gattService(QStringLiteral("fff0"), mouseCharacteristics) },
            "0000fff0-0000-1000-8000-00805f9b34fb", false, 3 },
        { "fff0 in its 128-bit form",
            { gattService(QStringLiteral("0000FFF0-0000-1000-8000-00805F9B34FB"), mouseCharacteristics) },
            "0000fff0-0000-1000-8000-00805f9b34fb", false, 3 },
        { "16-bit b03f", { gattService(QStringLiteral("b03f"), mouseCharacteristics) },
            "0000b03f-0000-1000-8000-00805f9b34fb", true, 265 },
        { "128-bit service",
            { gattService(QStringLiteral("0783fff1-8535-b5a0-7140-a304d2495cb8"), mouseCharacteristics) },
            "00000783fff1-8535-b5a0-7140-a304d2495cb8-0000-1000-8000-00805f9b34fb", true, 265 },
        { "the last listed service wins, fff0 keeps the old layout",
            { gattService(QStringLiteral("fff0"), mouseCharacteristics), gattService(QStringLiteral("180a")),
                gattService(QStringLiteral("b4fa9a50-b4fe-49bd-b55b-d949ba0c8beb")),
                gattService(QStringLiteral("180f")) },
            "0000b4fa9a50-b4fe-49bd-b55b-d949ba0c8beb-0000-1000-8000-00805f9b34fb", false, 3 },
        { "the new-layout service of the parser",
            { gattService(QStringLiteral("fff0"), mouseCharacteristics),
                gattService(QStringLiteral("0783FFF1-8535-B5A0-7140-A304D2495CB8")) },
            "00000783fff1-8535-b5a0-7140-a304d2495cb8-0000-1000-8000-00805f9b34fb", false, 265 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBleCentral caseCentral;
        testsupport::BleLinkHarness caseLink(caseCentral);
        caseCentral.addPeripheral(peripheral(kMouse, c.services));
        caseCentral.setState(BleState::PoweredOn);
        caseCentral.deliverAll();
        scheduler.advance(2000);
        caseCentral.deliverAll();

        ASSERT_TRUE(caseLink.service.connected());
        EXPECT_EQ(caseLink.service.uuid(), QString::fromLatin1(c.uuid));
        EXPECT_EQ(caseLink.service.isNewAgreement(), c.isNewAgreement);
        QStringList uuids;
        for (const FakeBleCentral::Service &offered : c.services)
            uuids << offered.service.uuid;
        EXPECT_EQ(caseLink.service.serviceUuids(), uuids);

        caseCentral.notify(kMouse, QStringLiteral("fff1"), reportFixture(QStringLiteral("info_model_265")));
        caseCentral.deliverAll();
        EXPECT_EQ(caseLink.session.mouseInfoItem()->deviceNum, c.modelOfInfo265);
        EXPECT_EQ(caseLink.session.mouseInfoItem()->deviceConnectionMode, 2);
    }
}

TEST_F(BleLinkTest, FramesAreWrittenWithResponseWhenTheCharacteristicHasTheWriteProperty)
{
    const struct {
        quint8 properties;
        BleWriteType type;
    } cases[] = {
        { kWriteWithoutResponse | BleProperty::Write, BleWriteType::WithResponse },
        { kWriteWithoutResponse, BleWriteType::WithoutResponse },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.properties);
        FakeBleCentral caseCentral;
        testsupport::BleLinkHarness caseLink(caseCentral);
        caseCentral.addPeripheral(fff0Mouse(c.properties));
        caseCentral.setState(BleState::PoweredOn);
        caseCentral.deliverAll();
        scheduler.advance(2000);
        caseCentral.deliverAll();

        const QByteArray frame = QByteArray::fromHex("0a032234");
        caseLink.service.sendData(frame);
        ASSERT_EQ(caseCentral.writes.size(), 1);
        EXPECT_EQ(caseCentral.writes[0].value, frame) << "the frame is written whole";
        EXPECT_EQ(caseCentral.writes[0].type, c.type);
    }
}

TEST_F(BleLinkTest, AnUnlistedWriteCharacteristicNeitherIsKeptNorMakesTheMouseReady)
{
    central.addPeripheral(peripheral(kMouse,
        { gattService(QStringLiteral("fff0"),
            { characteristic(QStringLiteral("fff1"), kNotify),
                characteristic(QStringLiteral("abcd"), kWriteWithoutResponse | BleProperty::Write) }) }));
    powerOnAndPoll();
    runFor(3000);

    EXPECT_FALSE(service.connected());
    EXPECT_FALSE(service.writeCharacteristic().has_value());
    EXPECT_FALSE(service.discoveredPeripheral().has_value());
    EXPECT_EQ(central.connectRequests.size(), 4) << "the poll connects it every second";

    service.sendData(kInfoRequest);
    EXPECT_TRUE(central.writes.isEmpty()) << "frames without a mouse are dropped";
}

TEST_F(BleLinkTest, MouseDisconnectingInBluetoothModeClearsTheRecordAndIsFoundAgainByThePoll)
{
    connectMouse();
    central.notify(kMouse, QStringLiteral("fff1"), reportFixture(QStringLiteral("info_model_265")));
    central.deliverAll();
    ASSERT_EQ(record().deviceConnectionMode, 2) << "the value went to the parser flagged Bluetooth LE";
    ASSERT_EQ(refreshViews, 1);

    central.setConnectedToSystem(kMouse, false);
    central.deliverAll();
    EXPECT_TRUE(record().sn.isEmpty());
    EXPECT_EQ(record().deviceConnectionMode, 0);
    EXPECT_EQ(refreshViews, 2);
    EXPECT_EQ(mouseLosses, 1) << "a held key's session must end";
    EXPECT_FALSE(service.connected());
    EXPECT_FALSE(service.discoveredPeripheral().has_value());
    EXPECT_EQ(central.cancelledConnections, QStringList { kMouse });
    EXPECT_TRUE(service.isWaitingForConnect());
    EXPECT_TRUE(log.text().contains(QStringLiteral("外设断开连接")));

    runFor(3000);
    EXPECT_EQ(central.connectRequests.size(), 1) << "the system has not connected it again";
    central.setConnectedToSystem(kMouse, true);
    runFor(1000);
    EXPECT_TRUE(service.connected());
    runFor(500);
    EXPECT_EQ(writtenValues(central).mid(2), (QList<QByteArray> { kCodeRequest, kInfoRequest }));
}

TEST_F(BleLinkTest, MouseDisconnectingWhileTheRecordIsInUsbModeKeepsTheRecordButRestartsThePoll)
{
    connectMouse();
    auto usbMouse = std::make_shared<RVMouseInfoItem>();
    usbMouse->deviceConnectionMode = 1;
    usbMouse->sn = QStringLiteral("tovu120056789abc");
    link.session.setMouseInfoItem(usbMouse);

    central.setConnectedToSystem(kMouse, false);
    central.deliverAll();
    EXPECT_EQ(link.session.mouseInfoItem(), usbMouse);
    EXPECT_EQ(refreshViews, 0);
    EXPECT_EQ(mouseLosses, 0);
    EXPECT_TRUE(service.connected());
    EXPECT_EQ(service.discoveredPeripheral(), kMouse);
    EXPECT_TRUE(service.isWaitingForConnect());
    EXPECT_TRUE(log.text().contains(QStringLiteral("外设断开连接")));
}

TEST_F(BleLinkTest, AnotherPeripheralDisconnectingLeavesTheMouseAlone)
{
    central.addPeripheral(peripheral(QStringLiteral("speaker"),
        { gattService(QStringLiteral("fff0"), { characteristic(QStringLiteral("2a19"), kNotify) }) }));
    connectMouse();
    central.notify(kMouse, QStringLiteral("fff1"), reportFixture(QStringLiteral("info_model_265")));
    central.deliverAll();
    ASSERT_TRUE(central.connected.contains(QStringLiteral("speaker")));
    refreshViews = 0;

    central.setConnectedToSystem(QStringLiteral("speaker"), false);
    central.deliverAll();
    EXPECT_EQ(service.discoveredPeripheral(), kMouse);
    EXPECT_TRUE(service.connected());
    EXPECT_EQ(record().deviceConnectionMode, 2);
    EXPECT_EQ(refreshViews, 0);
    EXPECT_TRUE(central.cancelledConnections.isEmpty());
    EXPECT_FALSE(service.isWaitingForConnect());
    EXPECT_FALSE(log.text().contains(QStringLiteral("外设断开连接")));
}

TEST_F(BleLinkTest, SwitchingBluetoothOffStopsThePollAndSwitchingItOnStartsItAfterOneSecond)
{
    setState(BleState::PoweredOn);
    runFor(1000);
    ASSERT_TRUE(service.isWaitingForConnect());

    setState(BleState::PoweredOff);
    EXPECT_FALSE(service.isWaitingForConnect());
    EXPECT_TRUE(log.text().contains(QStringLiteral("蓝牙已关闭")));
    central.addPeripheral(fff0Mouse());
    runFor(5000);
    EXPECT_TRUE(central.connectRequests.isEmpty());

    setState(BleState::PoweredOn);
    runFor(990);
    EXPECT_FALSE(service.isWaitingForConnect()) << "the pause waits on the clock, not on the main thread";
    runFor(10);
    EXPECT_TRUE(service.isWaitingForConnect());
    runFor(1000);
    EXPECT_EQ(central.connectRequests, QStringList { kMouse });
}

TEST_F(BleLinkTest, SwitchingBluetoothOffDuringThePauseCancelsThePoll)
{
    central.addPeripheral(fff0Mouse());
    setState(BleState::PoweredOn);
    runFor(500);
    setState(BleState::PoweredOff);
    runFor(5000);
    EXPECT_FALSE(service.isWaitingForConnect());
    EXPECT_TRUE(central.connectRequests.isEmpty());
    EXPECT_FALSE(log.text().contains(QStringLiteral("蓝牙已开启")));
}

TEST_F(BleLinkTest, OtherStatesAreOnlyLogged)
{
    const struct {
        BleState state;
        const char *line;
    } cases[] = {
        { BleState::Unknown, "无法获取设备的蓝牙状态" },
        { BleState::Resetting, "蓝牙重置" },
        { BleState::Unsupported, "该设备不支持蓝牙" },
        { BleState::Unauthorized, "未授权蓝牙权限" },
        { static_cast<BleState>(9), "未知的蓝牙错误" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        testsupport::StdoutCapture caseLog;
        service.centralManagerDidUpdateState(c.state);
        runFor(3000);
        EXPECT_TRUE(caseLog.text().contains(QString::fromUtf8(c.line)));
        EXPECT_FALSE(service.isWaitingForConnect());
    }
}

TEST_F(BleLinkTest, WhileTheFirmwareCallbackIsInstalledValuesReachOnlyIt)
{
    connectMouse();
    QStringList hexTexts;
    QList<QByteArray> values;
    link.manager.bleOtaUpdateCallBack([&](const QString &hex, const QByteArray &bytes) {
        hexTexts << hex;
        values << bytes;
    });

    const QByteArray keyReport = reportFixture(QStringLiteral("key_voice_press"));
    central.notify(kMouse, QStringLiteral("fff1"), keyReport);
    central.deliverAll();
    EXPECT_EQ(hexTexts, QStringList { QStringLiteral("0a02000000210000") });
    EXPECT_EQ(values, QList<QByteArray> { keyReport });
    EXPECT_TRUE(link.keys.calls.isEmpty()) << "no key report reaches key dispatch";

    link.manager.bleOtaUpdateCallBack({});
    central.notify(kMouse, QStringLiteral("fff1"), keyReport);
    central.deliverAll();
    EXPECT_EQ(hexTexts.size(), 1);
    EXPECT_EQ(
        link.keys.calls, (QStringList { QStringLiteral("setIsBluetooth(1)"), QStringLiteral("pressEventHandle(21)") }));
}

TEST_F(BleLinkTest, FirmwareModeSubscribesTheAnswersAndKeepsAReturningMouseFromBeingReady)
{
    const BleCharacteristic otaWrite
        = characteristic(QStringLiteral("02f00000-0000-0000-0000-00000000ff01"), kWriteWithoutResponse);
    const BleCharacteristic otaRead = characteristic(QStringLiteral("02f00000-0000-0000-0000-00000000ff02"), kNotify);
    FakeBleCentral::Peripheral mouse = fff0Mouse();
    mouse.services << gattService(QStringLiteral("02f00000-0000-0000-0000-00000000fe00"), { otaWrite, otaRead });
    mouse.info.serviceUuids << mouse.services.last().service.uuid;
    connectMouse(mouse);
    ASSERT_TRUE(service.OTAWriteCharacteristic().has_value());
    EXPECT_EQ(service.OTAWriteCharacteristic()->uuid, QStringLiteral("02F00000-0000-0000-0000-00000000FF01"));
    ASSERT_TRUE(service.OTAReadCharacteristic().has_value());
    EXPECT_EQ(service.writeCharacteristicUuid(), QStringLiteral("FFF2"))
        << "the firmware characteristics are not listed";
    ASSERT_EQ(central.notifyChanges.size(), 2) << "the answer characteristic is subscribed when it is found";
    EXPECT_EQ(central.notifyChanges[1].characteristicUuid, otaRead.uuid);

    service.TestMethodWithState(true);
    EXPECT_TRUE(service.isOTAWorking());
    ASSERT_EQ(central.notifyChanges.size(), 3);
    EXPECT_EQ(central.notifyChanges[2].characteristicUuid, otaRead.uuid);
    EXPECT_TRUE(central.notifyChanges[2].enabled);

    central.setConnectedToSystem(kMouse, false);
    central.deliverAll();
    central.setConnectedToSystem(kMouse, true);
    runFor(3000);
    EXPECT_FALSE(service.connected()) << "a write characteristic does not make it ready in firmware mode";
    EXPECT_TRUE(service.isWaitingForConnect());
    EXPECT_EQ(central.connectRequests.size(), 4);
    EXPECT_EQ(central.writes.size(), 2) << "no information requests";

    service.TestMethodWithState(false);
    EXPECT_FALSE(service.isOTAWorking());
}

TEST_F(BleLinkTest, InFirmwareModeOnlyTheFirmwareAnswersReachTheUpdate)
{
    const BleCharacteristic otaWrite
        = characteristic(QStringLiteral("02f00000-0000-0000-0000-00000000ff01"), kWriteWithoutResponse);
    const BleCharacteristic otaRead = characteristic(QStringLiteral("02f00000-0000-0000-0000-00000000ff02"), kNotify);
    FakeBleCentral::Peripheral mouse = fff0Mouse();
    mouse.services << gattService(QStringLiteral("02f00000-0000-0000-0000-00000000fe00"), { otaWrite, otaRead });
    connectMouse(mouse);
    QList<QByteArray> answers;
    service.TestMethodWithState(true);
    link.manager.bleOtaUpdateCallBack([&](const QString &, const QByteArray &bytes) { answers << bytes; });

    const QByteArray answer = QByteArray::fromHex("0000000000100008");
    central.notify(kMouse, QStringLiteral("fff1"), reportFixture(QStringLiteral("key_voice_press")));
    central.notify(kMouse, QStringLiteral("fff1"), QByteArray());
    central.notify(kMouse, QStringLiteral("02f00000-0000-0000-0000-00000000ff02"), answer);
    central.deliverAll();
    EXPECT_EQ(answers, QList<QByteArray> { answer }) << "a key report or a read-back is no answer of the loader";
}

TEST_F(BleLinkTest, LeavingFirmwareModeUnsubscribesTheAnswers)
{
    FakeBleCentral::Peripheral mouse = fff0Mouse();
    mouse.services[0].characteristics << characteristic(
        QStringLiteral("02f00000-0000-0000-0000-00000000ff02"), kNotify);
    connectMouse(mouse);
    service.TestMethodWithState(true);
    service.TestMethodWithState(false);
    ASSERT_GE(central.notifyChanges.size(), 2);
    EXPECT_EQ(central.notifyChanges.last().characteristicUuid, QStringLiteral("02F00000-0000-0000-0000-00000000FF02"));
    EXPECT_FALSE(central.notifyChanges.last().enabled);
}

TEST_F(BleLinkTest, FailuresAreLoggedAndThePollTriesAgain)
{
    FakeBleCentral::Peripheral refusing = fff0Mouse();
    refusing.connectError = QStringLiteral("Connection refused");
    central.addPeripheral(refusing);
    FakeBleCentral::Peripheral unresolved
        = peripheral(QStringLiteral("unresolved"), { gattService(QStringLiteral("fff0")) });
    unresolved.servicesError = QStringLiteral("Services unresolved");
    central.addPeripheral(unresolved);
    powerOnAndPoll();
    runFor(1000);

    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to connect to mouse. (Connection refused)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Error Services unresolved")));
    EXPECT_FALSE(service.connected());
    EXPECT_EQ(central.connectRequests.size(), 4);
}

TEST_F(BleLinkTest, DeviceListKeepsOneRecordPerPeripheralAndAtMostSixteen)
{
    for (int index = 0; index < 20; ++index)
        central.addPeripheral(
            peripheral(QStringLiteral("peripheral-%1").arg(index), { gattService(QStringLiteral("fff0")) }));
    powerOnAndPoll();
    runFor(10000);

    ASSERT_EQ(service.deviceList().size(), 16);
    EXPECT_EQ(service.deviceList().first().identifier, QStringLiteral("peripheral-4"));
    EXPECT_EQ(service.deviceList().last().identifier, QStringLiteral("peripheral-19"));
    EXPECT_EQ(service.deviceList().last().deviceName, QStringLiteral("Voice Mouse"));
    EXPECT_EQ(service.pendingConnections().size(), 20);
}

} // namespace
