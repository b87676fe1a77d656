/*
 * Plays the device end of a firmware update: receive() logs each frame, checks it against the
 * script, applies it to a sparse model of flash and returns the answer. The silence check comes
 * first and the scripted failure second, so only a frame that passes both can change the flash
 * model or the reboot fields. The accessors copy that state out under the same mutex, so a test
 * can read it while another thread delivers frames.
 */
#include "tests/device/firmware/ScriptedFlashDevice.h"

#include <QMutexLocker>
#include <QtEndian>

#include <algorithm>

namespace testsupport
{

namespace
{

constexpr quint8 kBaseAddressOpcode = 0x01;
constexpr quint8 kEraseOpcode = 0x03;
constexpr quint8 kWriteOpcode = 0x05;
constexpr quint8 kRebootOpcode = 0x09;
constexpr quint64 kPageLength = 4096;
// Nine leading bytes and 55 of data fill a 64-byte frame exactly; mid() gives a shorter piece when
// the frame ends sooner.
constexpr qsizetype kPieceLength = 55;
constexpr qsizetype kPieceOffset = 9;
constexpr qsizetype kMarkerOffset = 359;

// A frame too short for the four bytes gives 0 instead of a read past its end, so a truncated
// erase frame counts as an erase of page 0.
quint32 fieldAt(const QByteArray &frame, qsizetype offset)
{
    return frame.size() >= offset + 4 ? qFromLittleEndian<quint32>(frame.constData() + offset) : 0;
}

} // namespace

ScriptedFlashDevice::ScriptedFlashDevice(const FlashDeviceScript &script)
    : m_script(script)
{
}

QByteArray ScriptedFlashDevice::answer(quint8 status, std::optional<quint32> baseAddress, char unreadFill)
{
    QByteArray bytes(8, unreadFill);
    bytes[0] = char(status);
    if (baseAddress)
        qToLittleEndian(*baseAddress, bytes.data() + 4);
    return bytes;
}

std::optional<QByteArray> ScriptedFlashDevice::receive(const QByteArray &frame)
{
    QMutexLocker locker(&m_mutex);
    m_frames << frame;
    // The frame is already logged here: with silentFromFrame = 3 the first two frames are
    // answered, and the third gets no answer but still shows in frames().
    if (m_script.silentFromFrame && m_frames.size() >= *m_script.silentFromFrame)
        return std::nullopt;
    const quint8 opcode = frame.isEmpty() ? 0 : quint8(frame[0]);
    // Counted per operation code: with failOpcode 0x05 and failOccurrence 2, the second write
    // fails however many erases came between, and the third succeeds again.
    const int occurrence = ++m_opcodeCounts[opcode];
    if (m_script.failOpcode == opcode && occurrence == m_script.failOccurrence)
        return answer(1, std::nullopt, m_script.unreadFill);

    switch (opcode) {
    case kBaseAddressOpcode:
        return answer(m_script.successStatus, m_script.baseAddress, m_script.unreadFill)
            .left(m_script.baseAnswerLength);
    case kEraseOpcode: {
        const quint32 page = fieldAt(frame, 3);
        m_erasedPages << page;
        // The page end is a 64-bit sum: for page 0xFFFFF000 it is 0x100000000, which would wrap to
        // 0 in 32 bits and end the loop at once.
        for (quint64 address = page; address < page + kPageLength; ++address)
            m_written.erase(address);
        break;
    }
    case kWriteOpcode: {
        const quint64 address = fieldAt(frame, 3);
        // The frame always says 55 bytes; a short last frame leaves its padding in the flash.
        const QByteArray piece = frame.mid(kPieceOffset, kPieceLength);
        for (qsizetype at = 0; at < piece.size(); ++at) {
            const quint64 target = address + quint64(at);
            // Tested byte by byte because a piece can cross a page end: with only page 0x08001000
            // erased, a 55-byte piece at 0x08001FE0 has 32 bytes inside and 23 outside.
            const bool erased = std::any_of(m_erasedPages.begin(), m_erasedPages.end(),
                [target](quint32 page) { return target >= page && target < page + kPageLength; });
            if (!erased || m_rebootLength)
                m_misplacedWrite = true;
            m_written[target] = quint8(piece[at]);
        }
        break;
    }
    case kRebootOpcode:
        m_rebootLength = fieldAt(frame, 3);
        m_rebootCheckValue = fieldAt(frame, 7);
        break;
    default:
        break;
    }
    return answer(m_script.successStatus, std::nullopt, m_script.unreadFill);
}

QList<QByteArray> ScriptedFlashDevice::frames() const
{
    QMutexLocker locker(&m_mutex);
    return m_frames;
}

qsizetype ScriptedFlashDevice::frameCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_frames.size();
}

QList<quint32> ScriptedFlashDevice::erasedPages() const
{
    QMutexLocker locker(&m_mutex);
    return m_erasedPages;
}

QByteArray ScriptedFlashDevice::flash(quint32 address, qsizetype length) const
{
    QMutexLocker locker(&m_mutex);
    QByteArray content(length, char(0xFF));
    for (qsizetype at = 0; at < length; ++at) {
        const auto written = m_written.find(quint64(address) + quint64(at));
        if (written != m_written.end())
            content[at] = char(written->second);
    }
    return content;
}

bool ScriptedFlashDevice::misplacedWrite() const
{
    QMutexLocker locker(&m_mutex);
    return m_misplacedWrite;
}

std::optional<quint32> ScriptedFlashDevice::rebootLength() const
{
    QMutexLocker locker(&m_mutex);
    return m_rebootLength;
}

std::optional<quint32> ScriptedFlashDevice::rebootCheckValue() const
{
    QMutexLocker locker(&m_mutex);
    return m_rebootCheckValue;
}

QByteArray markedImage(qsizetype length, quint8 seed)
{
    QByteArray image(length, '\0');
    // Steps of 7 modulo 256: from seed 0, byte 36 is 252 and byte 37 is 3, and the pattern repeats
    // after 256 bytes.
    for (qsizetype at = 0; at < length; ++at)
        image[at] = char(quint8(seed + at * 7));
    // The marker needs 363 bytes; a shorter image keeps the plain pattern.
    if (length >= kMarkerOffset + 4)
        image.replace(kMarkerOffset, 4, "QRRQ");
    return image;
}

} // namespace testsupport
