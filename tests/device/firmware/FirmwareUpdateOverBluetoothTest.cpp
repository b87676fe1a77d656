/*
 * Runs the update engine over the Bluetooth link against a mocked BlueZ and compares the firmware
 * frames that arrive as WriteValue calls. A test connects the mouse with options for the mock,
 * starts an update and waits for the observer. The mock's answers come back over D-Bus through the
 * link's callback into the engine. Connecting moves a manual clock, while the update itself runs
 * with the clock stopped, so an update here ends by completion, refusal or a lost link and not by
 * a time-out.
 */
#include "base/storage/ServiceSettings.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "platform/linux/BluezCentral.h"
#include "tests/device/ble/BleLinkHarness.h"
#include "tests/device/ble/MockBluez.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using testsupport::markedImage;

// Names the same device as the disconnect call in the last test, there written with colons; the
// two must stay in step.
const QString kDevice = QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66");
const QString kFirmwareCommands = kDevice + QStringLiteral("/service0020/char0021");

// Gives the byte order of the frames' number fields: 0x08001000 becomes 00 10 00 08.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The Bluetooth LE link on a mocked BlueZ whose mouse offers the firmware characteristics,
// and the engine over it, started as a starter does.
class FirmwareUpdateOverBluetooth : public ::testing::Test
{
protected:
    // Only the bus is started here. BlueZ itself waits for connectMouse, because each test passes
    // its own options.
    void SetUp() override { ASSERT_TRUE(bluez.startBus()) << qPrintable(bluez.error()); }

    // Takes things down in the reverse of the order they were built: the engine refers to the
    // link's service, and the link to the central.
    void TearDown() override
    {
        engine.reset();
        link.reset();
        central.reset();
    }

    void connectMouse(const QStringList &options)
    {
        ASSERT_TRUE(bluez.startBluez(options)) << qPrintable(bluez.error());
        central = std::make_unique<platform::BluezCentral>(bluez.systemBus());
        link = std::make_unique<testsupport::BleLinkHarness>(*central);
        // Connecting needs timers to run, hence runUntil and not waitFor. Both characteristics
        // must be present before startUpdate, which dereferences them unchecked.
        ASSERT_TRUE(runUntil([this] {
            return link->session.mouseInfoItem()->deviceConnectionMode == 2 && link->service.OTAWriteCharacteristic()
                && link->service.OTAReadCharacteristic();
        })) << qPrintable(log.text());
        engine = std::make_unique<OTAManagerTest>(OTAManagerTest::Collaborators {
            .usb = noLoader, .ble = link->service, .settings = ServiceSettings::shared() });
        engine->setDelegate(&observer);
    }

    void startUpdate(const QByteArray &image)
    {
        BluetoothService &service = link->service;
        service.TestMethodWithState(true);
        engine->setBinData(image);
        engine->startUpdateOTA(
            *service.discoveredPeripheral(), *service.OTAWriteCharacteristic(), *service.OTAReadCharacteristic());
        // Set after the start but before the test runs the event loop again, which is what brings
        // in the answers.
        link->manager.bleOtaUpdateCallBack(
            [this](const QString &, const QByteArray &bytes) { engine->_handleCharacteristicResponseData(bytes); });
    }

    // Every check of the condition moves the manual clock on by 10, so timers fire while real
    // D-Bus traffic is also handled.
    bool runUntil(const std::function<bool()> &done)
    {
        return testsupport::processEventsUntil(
            [&] {
                scheduler.advance(10);
                return done();
            },
            20000);
    }

    // The clock stands still: the update's time-outs stay away while D-Bus carries the answers.
    static bool waitFor(const std::function<bool()> &done) { return testsupport::processEventsUntil(done, 20000); }

    // Lists the bytes written to the command characteristic, in call order; the first argument of
    // WriteValue is the value.
    QList<QByteArray> firmwareFrames()
    {
        QList<QByteArray> frames;
        for (const QVariantList &call : bluez.methodCalls(kFirmwareCommands, QStringLiteral("WriteValue")))
            frames << call.value(0).toByteArray();
        return frames;
    }

    // Members are destroyed in reverse order, so the scheduler outlives the scope that installs
    // it, and the observer and noLoader outlive the engine that refers to them.
    testsupport::MockBluez bluez;
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    testsupport::StdoutCapture log;
    struct NoLoader : OtaLoaderWriter {
        void otaUpdateWith(const QByteArray &) override { ADD_FAILURE() << "a Bluetooth LE update wrote to USB"; }
    } noLoader;
    testsupport::RecordingUpdateObserver observer;
    std::unique_ptr<platform::BluezCentral> central;
    std::unique_ptr<testsupport::BleLinkHarness> link;
    std::unique_ptr<OTAManagerTest> engine;
};

TEST_F(FirmwareUpdateOverBluetooth, SmallestCheckedImageGivesTheExactFramesProgressAndCompletion)
{
    connectMouse({ QStringLiteral("--firmware") });
    const QByteArray image = markedImage(364);
    startUpdate(image);
    ASSERT_TRUE(waitFor([this] { return observer.ended(); })) << qPrintable(log.text());

    QList<QByteArray> expected { QByteArray::fromHex("010004000000000000"), QByteArray::fromHex("03040000100008") };
    // The offsets run from 0 to 330, giving seven frames; the last holds the remaining 34 bytes,
    // since mid stops at the image's end.
    for (qsizetype offset = 0; offset < image.size(); offset += 55)
        expected << QByteArray::fromHex("053d00") + littleEndian(0x08001000 + offset) + QByteArray::fromHex("3700")
                + image.mid(offset, 55);
    expected << QByteArray::fromHex("090800") + littleEndian(364)
            + littleEndian(YSKBinFileCheck::crc32ForBinFile(image));
    EXPECT_EQ(firmwareFrames(), expected);

    QList<float> progress { 5, 10 };
    // Six values follow, for 55 to 330 bytes sent, from about 39.07 to 84.40. The final 34 bytes
    // give no value of this kind but the closing 100. The comparison is exact, so the formula must
    // round to the same floats as the engine's.
    for (int sent = 55; sent < 364; sent += 55)
        progress << float(30.0 + 60.0 * sent / 364.0);
    progress << 100 << 100;
    EXPECT_EQ(observer.progresses, progress);
    EXPECT_EQ(observer.completions, 1);
    EXPECT_TRUE(observer.errors.isEmpty());
}

TEST_F(FirmwareUpdateOverBluetooth, ImageWithoutTheMarkerNeverReachesTheMouse)
{
    connectMouse({ QStringLiteral("--firmware") });
    // A plain count from 0 to 99, which is both without the marker and shorter than the smallest
    // accepted image.
    QByteArray image(100, '\0');
    for (int at = 0; at < image.size(); ++at)
        image[at] = char(at);
    startUpdate(image);
    ASSERT_TRUE(waitFor([this] { return observer.ended(); }));
    ASSERT_EQ(observer.errors.size(), 1);
    EXPECT_EQ(observer.errors[0].code, OtaErrorCode::ImageWithoutMarker);
    // Gives a late frame time to show up before the list is checked for being empty.
    testsupport::processEventsFor(100);
    EXPECT_TRUE(firmwareFrames().isEmpty());
}

TEST_F(FirmwareUpdateOverBluetooth, MouseDisconnectingMidTransferEndsTheUpdate)
{
    // The sixth frame of a two-page image is the third write, after the base-address request and
    // two erases. It goes unanswered, so the update is held in mid-transfer.
    connectMouse({ QStringLiteral("--firmware"), QStringLiteral("--firmware-silent-from"), QStringLiteral("6") });
    startUpdate(markedImage(4097));
    ASSERT_TRUE(waitFor([this] { return firmwareFrames().size() == 6; }));
    EXPECT_FALSE(observer.ended());

    ASSERT_TRUE(bluez.call(QStringLiteral("/"), QStringLiteral("org.bluez.Mock"), QStringLiteral("DisconnectDevice"),
        { QStringLiteral("hci0"), QStringLiteral("11:22:33:44:55:66") }))
        << qPrintable(bluez.error());
    // The clock has not moved, so only the disconnect can have ended the update.
    ASSERT_TRUE(waitFor([this] { return observer.ended(); }));
    ASSERT_EQ(observer.errors.size(), 1);
    EXPECT_EQ(observer.errors[0].code, OtaErrorCode::LinkLost);
    EXPECT_EQ(firmwareFrames().size(), 6);
}

} // namespace
