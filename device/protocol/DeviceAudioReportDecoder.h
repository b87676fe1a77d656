#pragma once

#include "device/protocol/AudioReportDecoder.h"
#include "device/protocol/BleLinkQuery.h"
#include "device/protocol/UsbLinkQuery.h"

class SBCUtil;

// Cuts an audio report of the mouse into its SBC or mSBC frames and decodes them. The
// codec follows the mouse, not the report: mSBC when the open USB mouse is the one whose
// manufacturer string is "Pavex.QM.USB" or the Bluetooth LE write characteristic is
// "B03F"; SBC otherwise.
class DeviceAudioReportDecoder : public AudioReportDecoder
{
public:
    // A null link stands for none (no open USB mouse, no peripheral); a null codec for
    // the shared one.
    DeviceAudioReportDecoder(UsbLinkQuery &usbLink, BleLinkQuery &bleLink, SBCUtil &codec);

    QByteArray decodeAudioReport(const QByteArray &report, bool isBooth) override;

    bool isMsbcMouse() const;

private:
    QByteArray decodeMsbcReport(QByteArrayView report);
    QByteArray decodeSbcReportOverBluetooth(QByteArrayView report);

    UsbLinkQuery &m_usbLink;
    BleLinkQuery &m_bleLink;
    SBCUtil &m_codec;
};
