#pragma once

#include "base/storage/ServiceSettings.h"
#include "device/firmware/OTAManagerTest.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/support/ManualScheduler.h"

#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <optional>

namespace testsupport
{

// The engine over a USB loader played in the process by a scripted device, on a manual
// clock. The device's answers wait until the test hands them over, one at a time, on the
// main thread as the links deliver them.
class EngineOverScriptedLoader
{
public:
    static constexpr int kTimeoutMs = 5000;
    static constexpr int kImageCap = 8192;

    explicit EngineOverScriptedLoader(const FlashDeviceScript &script = {});

    // Starts a USB update of the image, with the digest when one is given.
    void start(const QByteArray &image, const QByteArray &sha256 = {});
    // Runs the event loop: a start's first step until its frame is written or the update
    // failed, then the observer calls due.
    void settle();
    // Hands the oldest held answer to the engine and runs the event loop once; false when
    // none is held.
    bool deliverNextAnswer();
    // The oldest held answer, no longer held; the test hands it on.
    std::optional<QByteArray> takeNextAnswer();
    // Answers until the update ends, stop() holds or the device falls silent.
    void answerUntil(const std::function<bool()> &stop = [] { return false; });
    qsizetype heldAnswers() const { return m_answers.size(); }

    ManualScheduler scheduler;
    ScopedScheduler schedulerScope { scheduler };
    QTemporaryDir folder;
    ServiceSettings settings;
    ScriptedFlashDevice device;
    RecordingUpdateObserver observer;

    // Bluetooth LE writes: the frame, the peripheral and the characteristic's UUID.
    struct RecordingPeripheral : OtaPeripheralWriter {
        void sendData(const QByteArray &frame, const QString &peripheral,
            const platform::BleCharacteristic &characteristic) override
        {
            writes << QStringList { QString::fromLatin1(frame.toHex()), peripheral, characteristic.uuid };
        }
        QList<QStringList> writes;
    } peripheral;

private:
    struct Loader : OtaLoaderWriter {
        void otaUpdateWith(const QByteArray &frame) override;
        EngineOverScriptedLoader *harness = nullptr;
    } m_loader;

    QList<QByteArray> m_answers;

public:
    OTAManagerTest engine;
};

} // namespace testsupport
