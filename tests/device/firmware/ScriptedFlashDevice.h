#pragma once

#include "device/firmware/OTAManagerTestDelegate.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <map>
#include <optional>

namespace testsupport
{

// What the scripted device does; by default it answers every frame with success.
struct FlashDeviceScript {
    quint32 baseAddress = 0x08001000;
    // The status byte of a success: a loader may use any value but 1.
    quint8 successStatus = 0x00;
    // What the device leaves in the bytes nobody reads.
    char unreadFill = 0x00;
    // The answer to the base-address frame has this many bytes (8 by default).
    int baseAnswerLength = 8;
    // The device answers the nth frame of this operation code (counted from 1) with the
    // failure code 1.
    std::optional<quint8> failOpcode;
    int failOccurrence = 1;
    // From this frame on (counted from 1) the device answers nothing.
    std::optional<int> silentFromFrame;
};

// The device side of the firmware update: reads each frame as the firmware would, keeps a
// model of its flash (erased pages, written bytes) and gives the scripted answer as the
// loader writes it: 8 bytes, the status in byte 0 and, in the answer to the base-address
// frame, the base address in bytes 4 to 7; every other byte is the script's fill. Any
// thread may hand it frames.
class ScriptedFlashDevice
{
public:
    explicit ScriptedFlashDevice(const FlashDeviceScript &script = {});

    // An answer of the loader: the status, then the fill, with the base address in bytes 4
    // to 7 when one is given (the answer to the base-address frame).
    static QByteArray answer(quint8 status, std::optional<quint32> baseAddress = std::nullopt, char unreadFill = 0x00);

    // One frame as it arrived (a 64-byte report from the USB loader); the answer, or none.
    std::optional<QByteArray> receive(const QByteArray &frame);

    QList<QByteArray> frames() const;
    qsizetype frameCount() const;
    QList<quint32> erasedPages() const;
    // The flash content from address, 0xFF where erased and never written.
    QByteArray flash(quint32 address, qsizetype length) const;
    // A byte written outside an erased page, or data written after the reboot frame.
    bool misplacedWrite() const;
    std::optional<quint32> rebootLength() const;
    std::optional<quint32> rebootCheckValue() const;

private:
    FlashDeviceScript m_script;
    mutable QMutex m_mutex;
    QList<QByteArray> m_frames;
    std::map<quint8, int> m_opcodeCounts;
    QList<quint32> m_erasedPages;
    std::map<quint64, quint8> m_written;
    bool m_misplacedWrite = false;
    std::optional<quint32> m_rebootLength;
    std::optional<quint32> m_rebootCheckValue;
};

// What an observer of the update was told, in order.
struct RecordingUpdateObserver : OTAManagerTestDelegate {
    void onOTAUpdateStart(OTAManagerTest &) override { ++starts; }
    void onOTAUpdateStatusDidChange(OTAManagerTest &, float progress) override { progresses << progress; }
    void onOTAUpdateStatusCompletion(OTAManagerTest &) override { ++completions; }
    void onOTAUpdateStatusFailure(OTAManagerTest &, const OTAUpdateError &error) override { errors << error; }

    bool ended() const { return completions > 0 || !errors.isEmpty(); }

    int starts = 0;
    QList<float> progresses;
    int completions = 0;
    QList<OTAUpdateError> errors;
};

// An image of length bytes that passes the marker check, its bytes counting up from seed.
QByteArray markedImage(qsizetype length, quint8 seed = 0);

} // namespace testsupport
