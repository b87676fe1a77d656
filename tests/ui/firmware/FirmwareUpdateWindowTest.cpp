/*
 * Runs a whole firmware update through the window over USB and over Bluetooth, with the Linux link
 * classes facing an emulated bus or a mocked BlueZ. The image comes from the local HTTPS server
 * and is stored on disk; a click on confirm starts the update, and the finished text in the window
 * marks its end. The result is then checked at the far end, in the scripted device's flash or in
 * the writes the mock recorded. Each fixture has its link ready before the click.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "device/ble/BluetoothManager.h"
#include "device/ble/BluetoothService.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/usb/UsbManager.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeHidBackend.h"
#include "platform/linux/BluezCentral.h"
#include "platform/linux/LinuxHidBackend.h"
#include "tests/device/ble/BleLinkHarness.h"
#include "tests/device/ble/MockBluez.h"
#include "tests/device/firmware/EmulatedLoaderScript.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/support/EventLoopWait.h"
#include "tests/ui/firmware/FirmwareWindowRig.h"
#include "ui/firmware/AppUpdateWindowController.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

using testsupport::FirmwareWindowRig;
using testsupport::markedImage;

constexpr int kLoaderNode = 2;
// Flash address from which the test reads the written image back.
constexpr quint32 kBase = 0x08001000;
const QString kMouse = QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66");

// The mouse on USB: its firmware loader on the emulated bus, played by a scripted device,
// and the real USB link and engine.
class FirmwareUpdateWindowOverUsb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Failing instead of skipping keeps a run without the emulated bus from passing unnoticed.
        // FAIL also returns, so loader may still be empty in TearDown.
        if (!testsupport::EmulatedHidBus::isAvailable())
            FAIL() << "run it under umockdev-wrapper, as ctest does";
        bus.add(
            kLoaderNode, { 0x046A, 0x0011, "Loader", "Boot", testsupport::EmulatedHidBus::loaderDescriptor() }, false);
        // The script starts after its node is on the bus and before usb starts, so a loader is
        // there to answer when usb looks for one.
        loader.emplace(bus, kLoaderNode, device);
        session.mouseInfoItem()->deviceConnectionMode = 1;
        session.mouseInfoItem()->softwareVersion = QStringLiteral("1.0.3");
        usb.start();
        ASSERT_TRUE(testsupport::waitUntil([this] { return usb.otaDeviceRef().has_value(); }));
    }

    void TearDown() override
    {
        if (loader)
            loader->stop();
    }

    // Members are constructed from top to bottom and destroyed in reverse, so the order of these
    // declarations matters. The rig is first because it installs the test settings and the manual
    // scheduler.
    FirmwareWindowRig rig;
    testsupport::EmulatedHidBus bus;
    testsupport::ScriptedFlashDevice device;
    std::optional<testsupport::EmulatedLoaderScript> loader;
    RVUserInfoData session;
    platform::LinuxHidBackend backend;
    QList<QJsonObject> pidList;
    testsupport::NullParserNeighbours nulls;
    // usb refers to parser and so has to follow it; the address passed here is that of a member
    // not yet constructed, through which nothing may be called until usb exists.
    ConnectionDataManager parser { nulls.around(session, &usb) };
    UsbManager usb { { .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
    platform::FakeBleCentral central;
    BluetoothManager bluetoothManager { parser };
    BluetoothService bluetooth { central, bluetoothManager, session };
    OTAManagerTest engine { { .usb = usb, .ble = bluetooth, .settings = ServiceSettings::shared() } };
    AppUpdateWindowController controller { { .engine = engine,
        .usb = usb,
        .bluetooth = bluetooth,
        .bluetoothManager = bluetoothManager,
        .session = session,
        .files = rig.files,
        .settings = ServiceSettings::shared(),
        .mainWindow = rig.home,
        .localized = FirmwareWindowRig::sourceText } };
};

TEST_F(FirmwareUpdateWindowOverUsb, DownloadsTheImageOpensTheLoaderAndUpdatesTheMouseASecondLater)
{
    const QByteArray image = markedImage(5000, 7);
    const QString address = rig.serve(QStringLiteral("/fw/mouse-1.0.4.bin"), image);
    controller.showWindow();
    controller.refreshDatas({ { "url", address }, { "version", "1.0.4" } });
    QWidget &shown = *controller.window();
    EXPECT_EQ(FirmwareWindowRig::text(shown, "nowNumLab"), QStringLiteral("1.0.4"));
    EXPECT_EQ(FirmwareWindowRig::text(shown, "currentNumLab"), QStringLiteral("1.0.3"));
    // Comparing the content, not the file's existence, avoids going on with a half-written image.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.stored(QStringLiteral("mouse-1.0.4.bin")) == image; }));
    testsupport::processEventsFor(50);
    EXPECT_EQ(rig.server.requests().size(), 1u);

    QTest::mouseClick(FirmwareWindowRig::button(shown, "sureBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return loader->openFrames() == 1; }));
    // The open frame is counted by the loader script, engine frames by the device. At 999 ms the
    // device must have seen none; one more millisecond completes the 1000 ms delay.
    rig.scheduler.advance(999);
    testsupport::processEventsFor(100);
    EXPECT_EQ(device.frameCount(), 0) << "the engine waits a second after the open frame";

    rig.scheduler.advance(1);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return FirmwareWindowRig::text(shown, "progressLab") == QStringLiteral("升级完成"); }, 20000))
        << qPrintable(rig.log.text());
    EXPECT_EQ(FirmwareWindowRig::progress(shown)->value(), FirmwareWindowRig::progress(shown)->maximum());
    // The image is read back whole, 5000 bytes from the base address, and the length given with
    // the reboot must match it.
    EXPECT_EQ(device.flash(kBase, image.size()), image);
    EXPECT_EQ(device.rebootLength(), quint32(image.size()));
    EXPECT_EQ(loader->malformedReports(), 0);
    EXPECT_TRUE(rig.log.text().contains(QStringLiteral("RVOTA准备开始升级")));
    EXPECT_TRUE(rig.log.text().contains(QStringLiteral("RVOTA升级完成")));
}

// The mouse on the mocked BlueZ with its firmware characteristics; the window itself.
class FirmwareUpdateWindowOverBluetooth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The central needs the system bus of a started mock, so these objects are made here and
        // not as plain members: mock, central, link, then usb, engine and controller.
        ASSERT_TRUE(bluez.startBus()) << qPrintable(bluez.error());
        ASSERT_TRUE(bluez.startBluez({ QStringLiteral("--firmware") })) << qPrintable(bluez.error());
        central = std::make_unique<platform::BluezCentral>(bluez.systemBus());
        link = std::make_unique<testsupport::BleLinkHarness>(*central);
        ASSERT_TRUE(testsupport::processEventsUntil(
            [this] {
                // The manual clock does not move by itself, so each poll pushes it 10 ms on to let
                // timed steps of the connection run. The wait ends when the session is on mode 2,
                // Bluetooth, and both firmware characteristics are found.
                rig.scheduler.advance(10);
                return link->session.mouseInfoItem()->deviceConnectionMode == 2
                    && link->service.OTAWriteCharacteristic() && link->service.OTAReadCharacteristic();
            },
            20000));
        // No device is attached to this fake backend; the USB manager is here because the engine
        // and the controller take one.
        usb = std::make_unique<UsbManager>(UsbManager::Collaborators {
            .backend = hid, .parser = link->parser, .session = link->session, .pidList = pidList });
        engine = std::make_unique<OTAManagerTest>(
            OTAManagerTest::Collaborators { .usb = *usb, .ble = link->service, .settings = ServiceSettings::shared() });
        controller
            = std::make_unique<AppUpdateWindowController>(AppUpdateWindowController::Collaborators { .engine = *engine,
                .usb = *usb,
                .bluetooth = link->service,
                .bluetoothManager = link->manager,
                .session = link->session,
                .files = rig.files,
                .settings = ServiceSettings::shared(),
                .mainWindow = rig.home,
                .localized = FirmwareWindowRig::sourceText });
    }

    void TearDown() override
    {
        // Reverse order of construction: the controller refers to the engine, the engine to usb
        // and the link's service, the link to the central. After a SetUp that stopped early, reset
        // on a null pointer does nothing.
        controller.reset();
        engine.reset();
        usb.reset();
        link.reset();
        central.reset();
    }

    // Counts the writes the mock recorded on the firmware characteristic, so it sees what arrived
    // over D-Bus.
    int firmwareFrames()
    {
        return int(
            bluez.methodCalls(kMouse + QStringLiteral("/service0020/char0021"), QStringLiteral("WriteValue")).size());
    }

    FirmwareWindowRig rig;
    testsupport::MockBluez bluez;
    std::unique_ptr<platform::BluezCentral> central;
    std::unique_ptr<testsupport::BleLinkHarness> link;
    platform::FakeHidBackend hid;
    QList<QJsonObject> pidList;
    std::unique_ptr<UsbManager> usb;
    std::unique_ptr<OTAManagerTest> engine;
    std::unique_ptr<AppUpdateWindowController> controller;
};

TEST_F(FirmwareUpdateWindowOverBluetooth, UpdatesTheMouseAndThenItsKeyReportsReachTheParserAgain)
{
    const QByteArray image = markedImage(364);
    controller->showWindow();
    controller->refreshDatas({ { "url", rig.serve(QStringLiteral("/fw/ble.bin"), image) }, { "version", "2.0" } });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !controller->isDownloading(); }, 10000));
    ASSERT_EQ(rig.stored(QStringLiteral("ble.bin")), image);

    QTest::mouseClick(FirmwareWindowRig::button(*controller->window(), "sureBtn"), Qt::LeftButton);
    // The service is in its update state right after the click; unlike in the USB test, no manual
    // second is advanced here.
    EXPECT_TRUE(link->service.isOTAWorking());
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return FirmwareWindowRig::text(*controller->window(), "progressLab") == QStringLiteral("升级完成"); },
        20000))
        << qPrintable(rig.log.text());
    EXPECT_EQ(firmwareFrames(), 1 + 1 + 7 + 1);
    EXPECT_FALSE(link->service.isOTAWorking());

    // Changes the value of another characteristic once the update is over, to see that ordinary
    // reports get through to the key handling.
    ASSERT_TRUE(bluez.call(kMouse + QStringLiteral("/service0010/char0011"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("UpdateProperties"),
        { QStringLiteral("org.bluez.GattCharacteristic1"),
            QVariantMap { { QStringLiteral("Value"), QByteArray::fromHex("0a02000000210000") } } }))
        << qPrintable(bluez.error());
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return link->keys.calls.contains(QStringLiteral("pressEventHandle(21)")); }, 5000))
        << qPrintable(link->keys.calls.join(QLatin1Char(',')));
}

} // namespace
