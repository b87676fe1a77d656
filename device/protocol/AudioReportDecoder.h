#pragma once

#include <QByteArray>

// Turns one audio report into 16 kHz mono signed 16-bit little-endian PCM. The parser
// keeps the last-packet flag, the pending buffer and the consumer, and delivers the PCM.
class AudioReportDecoder
{
public:
    virtual ~AudioReportDecoder() = default;

    // isBooth: the report came over Bluetooth LE. Empty when nothing decodes.
    virtual QByteArray decodeAudioReport(const QByteArray &report, bool isBooth) = 0;
};

// A parser without a decoder: audio reports give no PCM.
class NullAudioReportDecoder : public AudioReportDecoder
{
public:
    QByteArray decodeAudioReport(const QByteArray &, bool) override { return {}; }
};
