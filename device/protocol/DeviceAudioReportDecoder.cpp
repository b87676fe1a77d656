#include "device/protocol/DeviceAudioReportDecoder.h"

#include "device/protocol/SBCUtil.h"

#include <algorithm>

namespace
{

const QString kMsbcManufacturer = QStringLiteral("Pavex.QM.USB");
const QString kMsbcWriteCharacteristic = QStringLiteral("B03F");

// A report of this size carries its mSBC frame after a three-byte header (0A 01 39 on
// USB); a shorter one is the frame itself.
constexpr qsizetype kFramedMsbcReport = 64;
constexpr qsizetype kMsbcFrameOffset = 3;

} // namespace

DeviceAudioReportDecoder::DeviceAudioReportDecoder(UsbLinkQuery &usbLink, BleLinkQuery &bleLink, SBCUtil &codec)
    : m_usbLink(usbLink)
    , m_bleLink(bleLink)
    , m_codec(codec)
{
}

bool DeviceAudioReportDecoder::isMsbcMouse() const
{
    return m_usbLink.manufacturerString() == kMsbcManufacturer
        || m_bleLink.writeCharacteristicUuid() == kMsbcWriteCharacteristic;
}

QByteArray DeviceAudioReportDecoder::decodeAudioReport(const QByteArray &report, bool isBooth)
{
    if (isMsbcMouse())
        return decodeMsbcReport(report);
    if (isBooth)
        return decodeSbcReportOverBluetooth(report);
    // Byte 0 is the USB report identifier.
    return m_codec.sbc2PCM(QByteArrayView(report).sliced(std::min<qsizetype>(1, report.size())));
}

QByteArray DeviceAudioReportDecoder::decodeMsbcReport(QByteArrayView report)
{
    if (report.size() >= kFramedMsbcReport)
        return m_codec.qm_sbcToPcm(report.sliced(kMsbcFrameOffset, SBCUtil::kMsbcFrameLength));
    // A report too short for a whole frame gives no PCM.
    return m_codec.qm_sbcToPcm(report);
}

// Each 32-byte piece decodes on its own, so a bad frame loses only its own piece.
QByteArray DeviceAudioReportDecoder::decodeSbcReportOverBluetooth(QByteArrayView report)
{
    QByteArray pcm;
    pcm.reserve(report.size() / SBCUtil::kSbcFrameLength * 256);
    for (qsizetype offset = 0; offset < report.size(); offset += SBCUtil::kSbcFrameLength)
        m_codec.appendSbc2PCM(report.sliced(offset, std::min(SBCUtil::kSbcFrameLength, report.size() - offset)), pcm);
    return pcm;
}
