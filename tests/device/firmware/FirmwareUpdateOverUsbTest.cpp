/*
 * Runs the update engine through the USB manager and the Linux HID backend against a loader
 * emulated on a virtual HID bus. Frames travel as reports to the loader script, which passes them
 * to a scripted flash device and returns its answers through the manager's callback to the engine.
 * The tests cover a full update, an unplugged loader and a silent one. The first and last run on
 * real timers; the unplug test installs a manual clock so that no time-out can end the update
 * first.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "device/usb/UsbManager.h"
#include "platform/linux/LinuxHidBackend.h"
#include "tests/device/firmware/EmulatedLoaderScript.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/protocol/NullParserNeighbours.h"
#include "tests/device/usb/EmulatedHidBus.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedSettings.h"

#include <gtest/gtest.h>

namespace
{

using testsupport::EmulatedHidBus;
using testsupport::EmulatedLoaderScript;
using testsupport::FlashDeviceScript;
using testsupport::markedImage;
using testsupport::ScriptedFlashDevice;
using testsupport::waitUntil;

constexpr int kLoaderNode = 2;
constexpr quint32 kBase = 0x08001000;
const EmulatedHidBus::Device kLoader { 0x046A, 0x0011, "Loader", "Boot", EmulatedHidBus::loaderDescriptor() };

// The USB link on the real backend and the engine over it, started as a starter does.
struct UsbFirmwareUpdate {
    UsbFirmwareUpdate() { engine.setDelegate(&observer); }
    // The observer is declared after the engine and so is destroyed before it; clearing the
    // delegate keeps the engine from holding a dangling pointer.
    ~UsbFirmwareUpdate() { engine.setDelegate(nullptr); }

    // The manager is started and told of the update before the engine, whose first frame needs the
    // link. The answer callback is set last, before the test runs the event loop.
    void start(const QByteArray &image)
    {
        manager.start();
        manager.otaStartsOpen();
        engine.setBinData(image);
        engine.startUpdateOTA(OTAManagerTest::Usb);
        manager.hidOtaUpdateBlock(
            [this](const QByteArray &answer) { engine._handleCharacteristicResponseData(answer); });
    }

    RVUserInfoData session;
    platform::LinuxHidBackend backend;
    QList<QJsonObject> pidList;
    testsupport::NullParserNeighbours nulls;
    // Takes the address of a manager that is not yet constructed, so the parser may only store it
    // at this point. The order cannot simply be swapped, because the manager needs the parser by
    // reference.
    ConnectionDataManager parser { nulls.around(session, &manager) };
    UsbManager manager { UsbManager::Collaborators {
        .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
    struct NoPeripheral : OtaPeripheralWriter {
        void sendData(const QByteArray &, const QString &, const platform::BleCharacteristic &) override
        {
            ADD_FAILURE() << "a USB update wrote over Bluetooth LE";
        }
    } noPeripheral;
    // Declared after the manager and noPeripheral, which it refers to, and so destroyed before
    // them.
    OTAManagerTest engine { { .usb = manager, .ble = noPeripheral, .settings = ServiceSettings::shared() } };
    testsupport::RecordingUpdateObserver observer;
};

class FirmwareUpdateOverUsb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp, so no device is added when the emulated bus cannot be used, and
        // the test body does not run.
        if (!EmulatedHidBus::isAvailable())
            FAIL() << "run it under umockdev-wrapper, as ctest does";
        bus.add(kLoaderNode, kLoader, false);
    }

    EmulatedHidBus bus;
};

TEST_F(FirmwareUpdateOverUsb, ImageOfSeveralPagesReachesTheFlashOfTheEmulatedLoader)
{
    // The loader answers with a status byte and, to the base-address frame, the base
    // address; the other bytes are its own.
    FlashDeviceScript script;
    // Bytes the engine has no business reading are given a non-zero value, so a dependence on
    // zeros would show.
    script.unreadFill = 0x5A;
    ScriptedFlashDevice device(script);
    EmulatedLoaderScript loader(bus, kLoaderNode, device);
    UsbFirmwareUpdate update;
    const QByteArray image = markedImage(10000, 3);
    update.start(image);
    ASSERT_TRUE(waitUntil([&update] { return update.observer.ended(); }, 20000));
    loader.stop();

    EXPECT_EQ(update.observer.completions, 1);
    EXPECT_TRUE(update.observer.errors.isEmpty());
    EXPECT_EQ(loader.openFrames(), 1);
    EXPECT_EQ(loader.malformedReports(), 0) << "every frame is a 64-byte report with identifier 0";
    // One base-address request, 3 erases for 10000 bytes (two pages hold only 8192), 182 data
    // frames of up to 55 bytes and one reboot frame: 187 in all.
    EXPECT_EQ(device.frameCount(), 1 + 3 + 182 + 1);
    // Three fixed bytes and 61 zero bytes, which is 122 hex digits, make up the 64-byte report.
    EXPECT_EQ(device.frames().first().toHex(), "010004" + QByteArray(122, '0'));
    EXPECT_EQ(device.erasedPages(), QList<quint32>({ kBase, kBase + 4096, kBase + 8192 }));
    EXPECT_EQ(device.flash(kBase, image.size()), image);
    EXPECT_FALSE(device.misplacedWrite());
    EXPECT_EQ(device.rebootLength(), quint32(image.size()));
    EXPECT_EQ(device.rebootCheckValue(), YSKBinFileCheck::crc32ForBinFile(image));
    // Ensures that the first two and the last two values compared below are different entries. The
    // number in between is left open.
    ASSERT_GE(update.observer.progresses.size(), 4);
    EXPECT_EQ(update.observer.progresses.mid(0, 2), QList<float>({ 5, 10 }));
    EXPECT_EQ(update.observer.progresses.mid(update.observer.progresses.size() - 2), QList<float>({ 100, 100 }));
}

TEST_F(FirmwareUpdateOverUsb, UnpluggingTheLoaderMidTransferEndsTheUpdate)
{
    FlashDeviceScript script;
    // Frame 20 is the 17th write, after the base-address request and two erases, and nothing
    // answers it.
    script.silentFromFrame = 20;
    ScriptedFlashDevice device(script);
    EmulatedLoaderScript loader(bus, kLoaderNode, device);
    testsupport::ManualScheduler scheduler;
    // Installed before the engine is built, so the update's time-outs wait for this clock and the
    // error can only come from the unplugging.
    testsupport::ScopedScheduler schedulerScope { scheduler };
    UsbFirmwareUpdate update;
    update.start(markedImage(4097));
    ASSERT_TRUE(waitUntil([&device] { return device.frameCount() == 20; }));
    loader.stop();

    bus.unplug(kLoaderNode);
    ASSERT_TRUE(waitUntil([&update] { return update.observer.ended(); }));
    ASSERT_EQ(update.observer.errors.size(), 1);
    EXPECT_EQ(update.observer.errors[0].code, OtaErrorCode::LinkLost);
    EXPECT_EQ(update.engine.otaStatus(), OTAManagerTest::Failed);
    // Moves the clock far ahead to bring out a timer that survived the lost link; it would add a
    // second error.
    scheduler.advance(60000);
    EXPECT_EQ(update.observer.errors.size(), 1) << "no time-out follows";
}

TEST_F(FirmwareUpdateOverUsb, SilentLoaderTimesOutInRealTime)
{
    // Set before the engine is built. It shortens the wait for an answer so that the test can run
    // on real timers.
    testsupport::ScopedSettings settings({ { QStringLiteral("firmware/answerTimeoutMs"), QStringLiteral("300") } });
    FlashDeviceScript script;
    // For 364 bytes the fifth frame is the third write. The four before it are answered, so the
    // time-out falls in the transfer, and the frame is not sent again.
    script.silentFromFrame = 5;
    ScriptedFlashDevice device(script);
    EmulatedLoaderScript loader(bus, kLoaderNode, device);
    UsbFirmwareUpdate update;
    update.start(markedImage(364));
    ASSERT_TRUE(waitUntil([&update] { return update.observer.ended(); }));
    ASSERT_EQ(update.observer.errors.size(), 1);
    EXPECT_EQ(update.observer.errors[0].code, OtaErrorCode::ResponseTimedOut);
    EXPECT_EQ(device.frameCount(), 5);
}

} // namespace
