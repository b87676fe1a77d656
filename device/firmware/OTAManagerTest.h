#pragma once

#include "device/firmware/OTAManagerTestDelegate.h"
#include "device/firmware/OTAUpdateError.h"
#include "device/firmware/OtaAnswer.h"
#include "device/firmware/OtaEventTarget.h"
#include "device/firmware/OtaLinks.h"
#include "device/firmware/YSKTrunk.h"
#include "platform/BleCentral.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;
class ServiceSettings;

// Writes a firmware image into the mouse's flash, one command and one answer at a time:
// asks for the flash base address, erases 4096-byte pages until the image fits, writes the
// image in pieces of 55 bytes and ends with a reboot frame that carries the image's length
// and check value. Over Bluetooth LE the frames go to the firmware command characteristic;
// over USB to the firmware loader. The starter hands every answer of the device to
// _handleCharacteristicResponseData().
//
// One frame is in flight at a time. An answer names neither the command nor the address it
// answers, so the first answer of 8 bytes or more after a frame has left is that frame's: it
// moves the update on, or ends it when its status is the failure code 1. Shorter answers, and
// answers while no frame waits (before the first frame has left, after the end, or a second
// answer before the next frame has left) are dropped with a log line. Addresses are kept in 64
// bits, and a base address whose image would pass the top of the 32-bit flash address space
// is refused.
//
// Before the first frame the image is checked (marker, size, digest when one is given);
// every answer has a time-out, and the loss of the loader or of the mouse ends the update.
// One lock serialises the steps, whichever thread they come from; frames are written and
// the time-out is kept on the main thread.
class OTAManagerTest
{
public:
    enum Status : quint32 {
        Start = 0,
        BaseAddressAsked = 1,
        Erasing = 2,
        Transfer = 3,
        RebootSent = 4,
        Failed = 5,
        Done = 6,
        Cancelled = 7,
    };
    enum Transport : qint64 { BluetoothLe = 0, Usb = 1 };

    struct Collaborators {
        OtaLoaderWriter &usb;
        OtaPeripheralWriter &ble;
        const ServiceSettings &settings;
    };

    static OTAManagerTest &sharedManager();

    explicit OTAManagerTest(const Collaborators &collaborators);
    ~OTAManagerTest();
    OTAManagerTest(const OTAManagerTest &) = delete;
    OTAManagerTest &operator=(const OTAManagerTest &) = delete;

    quint32 otaStatus() const;
    YSKTrunk otaTrunk() const;
    std::optional<QString> curPeripheral() const;
    std::optional<platform::BleCharacteristic> writeCharacteristic() const;
    std::optional<platform::BleCharacteristic> readCharacteristic() const;
    qint64 type() const;
    OTAManagerTestDelegate *delegate() const;
    void setDelegate(OTAManagerTestDelegate *delegate);
    QByteArray binData() const;
    void setBinData(const QByteArray &image);
    // The SHA-256 digest that the image must have (32 bytes); empty when none was offered.
    void setBinSha256(const QByteArray &digest);

    // Starts an update over Bluetooth LE, writing to the command characteristic.
    void startUpdateOTA(const QString &peripheral, const platform::BleCharacteristic &writeCharacteristic,
        const platform::BleCharacteristic &readCharacteristic);
    // Starts an update over the given transport (1: USB). A start restarts a running update.
    void startUpdateOTA(qint64 transport);
    // The step: one answer of the device, or none for the start's first step.
    void _handleCharacteristicResponseData(const std::optional<QByteArray> &answer);
    // Ends a running update (states 1 to 4) without telling the device or the observer.
    void cancelOTAUpdate();
    void resetOTAStatus();
    // Longer than 363 bytes, with "QRRQ" at byte 359.
    static bool checkBinValidate(QByteArrayView image);
    // Why a start would refuse the image (size cap, marker, SHA-256 digest when one is
    // given); none when it passes.
    std::optional<OTAUpdateError> imageRefusal(const QByteArray &image, const QByteArray &sha256) const;
    // Writes the bytes in pieces of 20 to the given characteristic.
    void sendMsgWithSubPackage(
        const QByteArray &bytes, const QString &peripheral, const platform::BleCharacteristic &characteristic);
    static bool isPeripheralConnected(const QString &) { return true; }

    // The frames.
    static QByteArray buildCMDHeaderDataWithOpcode(const QString &opcode, const QString &length);
    static QByteArray buildCmdDataForBaseAddress();
    static QByteArray buildCmdDataForErase(quint32 pageAddress);
    static QByteArray buildCmdUpdateData(QByteArrayView piece, const QString &addressText);
    static QByteArray buildRebootCmdData(quint32 imageLength, quint32 checkValue);
    static OTAUpdateError errorWithCode(int code, const QString &message);

    // The engine's thread, "com.pavex.ota.thread", made on first use; it runs the first
    // step of each start.
    QThread *otaThread();

private:
    struct Write {
        QByteArray frame;
        qint64 transport;
        QString peripheral;
        std::optional<platform::BleCharacteristic> characteristic;
    };

    // The members with a name ending in Locked need m_mutex held.
    void start(qint64 transport);
    void runFirstStep();
    // Whether the answer acknowledges the frame in flight; a failure status ends the update.
    bool takeAnswerLocked(const std::optional<QByteArray> &answer);
    void stepLocked();
    void _sendBaseAddrCmdLocked();
    void _sendOTAEraseCmdLocked();
    void _sendOTAFileDataCmdLocked();
    void _sendOTARebootCmdLocked();
    void _writeDataToPeripheralLocked(const QByteArray &frame);
    void writeFrames(const QList<Write> &writes);
    void frameWritten(quint64 generation);
    void armAnswerTimeout(quint64 generation);
    void answerTimedOut(quint64 generation);
    void linkLost(qint64 transport, const char *message);
    void postOTAUpdateProgressChangedLocked(float progress);
    void postErrorWithCodeLocked(int code, const QString &message);
    void postToObserverLocked(std::function<void(OTAManagerTestDelegate &)> call);
    void onMainThreadLocked(std::function<void()> task);
    void runMainThreadTasks();
    bool isRunningLocked() const;

    OtaLoaderWriter &m_usb;
    OtaPeripheralWriter &m_ble;
    const ServiceSettings &m_settings;

    // Every member below up to m_thread. A standard mutex, so thread checkers see it.
    mutable std::mutex m_mutex;
    quint32 m_otaStatus = Start;
    bool m_running = false;
    std::optional<QString> m_curPeripheral;
    YSKTrunk m_otaTrunk;
    std::optional<platform::BleCharacteristic> m_writeCharacteristic;
    std::optional<platform::BleCharacteristic> m_readCharacteristic;
    OTAManagerTestDelegate *m_delegate = nullptr;
    QByteArray m_binData;
    QByteArray m_binSha256;
    qint64 m_type = BluetoothLe;
    QByteArray m_image; // the checked copy that the update writes
    quint32 m_checkValue = 0;
    quint64 m_startNumber = 0;
    std::optional<quint64> m_firstStepOf; // the start whose first step is due
    quint64 m_answerGeneration = 0; // one more for every frame sent
    struct InFlight {
        quint64 generation = 0;
        bool written = false; // an answer cannot come before its frame left
    };
    std::optional<InFlight> m_inFlight;
    std::deque<std::function<void()>> m_mainThreadTasks; // writes, time-outs, observer calls

    std::mutex m_threadMutex;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<OtaEventTarget> m_threadTarget;

    OtaEventTarget m_mainThreadTarget; // lives on the main thread
    std::optional<quint64> m_timeoutToken; // main thread only
};
