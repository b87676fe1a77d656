/*
 * Assembles the header by appending tags and numbers strictly in file order, with two helpers that
 * fix the byte order as little-endian whatever the host uses.
 */
#include "voice/capture/WavHeader.h"

#include <QtEndian>

namespace
{

void appendLittleEndian32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendLittleEndian16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

} // namespace

QByteArray wavHeader(quint32 dataLength, const RecorderSettings &settings)
{
    const auto sampleRate = static_cast<quint32>(settings.sampleRate);
    const auto channels = static_cast<quint16>(settings.channels);
    const auto bytesPerSample = static_cast<quint16>(settings.bitDepth / 8);
    QByteArray header;
    header.reserve(WavHeaderLength);
    header.append("RIFF");
    // This size counts only what follows it, so the 8 bytes of the tag and of the size itself are
    // left out: 32000 bytes of PCM give 36 + 32000 = 32036.
    appendLittleEndian32(header, 36 + dataLength);
    header.append("WAVE");
    header.append("fmt ");
    appendLittleEndian32(header, 16);
    appendLittleEndian16(header, 1); // PCM
    appendLittleEndian16(header, channels);
    appendLittleEndian32(header, sampleRate);
    // Bytes per second, then bytes per frame: 16000 * 1 * 2 = 32000 and 1 * 2 = 2 with the default
    // settings.
    appendLittleEndian32(header, sampleRate * channels * bytesPerSample);
    appendLittleEndian16(header, channels * bytesPerSample);
    appendLittleEndian16(header, static_cast<quint16>(settings.bitDepth));
    header.append("data");
    appendLittleEndian32(header, dataLength);
    return header;
}
