#pragma once

#include <QByteArray>
#include <QtGlobal>

// The format of the session recordings: 16 kHz, linear PCM, 16 bits, and a channel count.
struct RecorderSettings {
    double sampleRate = 16000.0;
    quint32 formatId = 0x6C70636D; // 'lpcm'
    int bitDepth = 16;
    int channels = 1;
};

// The 44-byte RIFF WAVE header of dataLength bytes of PCM in that format.
QByteArray wavHeader(quint32 dataLength, const RecorderSettings &settings);

constexpr qint64 WavHeaderLength = 44;
