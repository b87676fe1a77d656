/*
 * Produces SBC and mSBC test data with libsbc in both directions. One setup step configures
 * encoders and decoders alike, so frames from either encode function suit the reference decoder of
 * the same kind. Each call creates and finishes its own codec state, so nothing carries over to
 * the next call. Two further helpers wrap finished frames as USB reports.
 */
#include "tests/device/protocol/SbcSineFixtures.h"

#include <QtEndian>
#include <QtMath>

#include <sbc/sbc.h>

#include <cmath>
#include <cstdlib>

namespace testsupport
{

namespace
{

constexpr double kSampleRate = 16000;
constexpr double kToneHz = 1000;
constexpr double kAmplitude = 10000;
constexpr qsizetype kUsbReportLength = 64;

bool isMsbc(SbcFixtureCodec codec)
{
    return codec == SbcFixtureCodec::Msbc;
}

void prepare(sbc_t &codec, SbcFixtureCodec kind)
{
    if ((isMsbc(kind) ? sbc_init_msbc(&codec, 0) : sbc_init(&codec, 0)) != 0)
        std::abort();
    codec.endian = SBC_LE;
    // mSBC has one fixed set of parameters, which its own init selects; the settings below are for
    // plain SBC.
    if (isMsbc(kind))
        return;
    codec.frequency = SBC_FREQ_16000;
    codec.blocks = SBC_BLK_16;
    codec.subbands = SBC_SB_8;
    codec.mode = kind == SbcFixtureCodec::SbcStereo ? SBC_MODE_STEREO : SBC_MODE_MONO;
    codec.allocation = kind == SbcFixtureCodec::SbcSnr ? SBC_AM_SNR : SBC_AM_LOUDNESS;
    // Both values give 32-byte frames with 16 blocks and 8 subbands. Mono: 4 header bytes, 4 of
    // scale factors and 16 * 12 / 8 = 24 of samples. Stereo: 4, 8 and 16 * 10 / 8 = 20.
    codec.bitpool = kind == SbcFixtureCodec::SbcStereo ? 10 : 12;
}

QByteArray zeroPadded(QByteArray report)
{
    // Longer input is passed through uncut.
    if (report.size() < kUsbReportLength)
        report.append(kUsbReportLength - report.size(), '\0');
    return report;
}

} // namespace

QList<QByteArray> sineFrames(SbcFixtureCodec codec, int count)
{
    // Counts on across frames, so the tone has no phase jump at a frame border; one period is 16
    // samples.
    qint64 sampleIndex = 0;
    sbc_t encoder {};
    prepare(encoder, codec);
    const size_t codeSize = sbc_get_codesize(&encoder);
    const int channels = codec == SbcFixtureCodec::SbcStereo ? 2 : 1;
    QList<QByteArray> frames;
    for (int frame = 0; frame < count; ++frame) {
        QList<qint16> pcm;
        // Mono SBC takes 256 bytes, so 128 samples; stereo takes 512, with the same value in both
        // channels.
        while (size_t(pcm.size()) * sizeof(qint16) < codeSize) {
            const double phase = 2 * M_PI * kToneHz * double(sampleIndex++) / kSampleRate;
            for (int channel = 0; channel < channels; ++channel)
                pcm << qToLittleEndian(qint16(kAmplitude * std::sin(phase)));
        }
        QByteArray encoded(int(sbc_get_frame_length(&encoder)) + 16, '\0');
        ssize_t written = 0;
        if (sbc_encode(&encoder, pcm.constData(), codeSize, encoded.data(), size_t(encoded.size()), &written) < 0)
            std::abort();
        // The buffer has 16 spare bytes, so it is cut to what the encoder wrote.
        encoded.truncate(written);
        frames << encoded;
    }
    sbc_finish(&encoder);
    return frames;
}

QByteArray referenceDecode(SbcFixtureCodec codec, const QList<QByteArray> &frames)
{
    sbc_t decoder {};
    prepare(decoder, codec);
    QByteArray pcm;
    for (const QByteArray &frame : frames) {
        // The largest frame used here decodes to 512 bytes of stereo PCM.
        char output[4096];
        size_t written = 0;
        if (sbc_decode(&decoder, frame.constData(), size_t(frame.size()), output, sizeof output, &written) > 0)
            pcm.append(output, qsizetype(written));
    }
    sbc_finish(&decoder);
    return pcm;
}

QByteArray sbcReportOverUsb(const QByteArray &frames)
{
    return zeroPadded(QByteArray("\x0a", 1) + frames);
}

QByteArray msbcReportOverUsb(const QByteArray &frame)
{
    return zeroPadded(QByteArray("\x0a\x01\x39", 3) + frame);
}

QList<qint16> pcmSamples(const QByteArray &pcm)
{
    QList<qint16> samples;
    // A trailing odd byte is ignored: 5 bytes give 2 samples.
    for (qsizetype offset = 0; offset + 1 < pcm.size(); offset += 2)
        samples << qFromLittleEndian<qint16>(pcm.constData() + offset);
    return samples;
}

} // namespace testsupport

namespace testsupport
{

QList<QByteArray> encodeFrames(SbcFixtureCodec codec, const QByteArray &pcm)
{
    sbc_t encoder {};
    prepare(encoder, codec);
    const auto codeSize = qsizetype(sbc_get_codesize(&encoder));
    QList<QByteArray> frames;
    for (qsizetype offset = 0; offset < pcm.size(); offset += codeSize) {
        QByteArray input = pcm.mid(offset, codeSize);
        // Pads a short last chunk: 300 bytes of SBC input make one full chunk of 256 and one of 44
        // plus 212 zeros. Empty input makes no frame.
        input.append(codeSize - input.size(), '\0');
        QByteArray encoded(int(sbc_get_frame_length(&encoder)) + 16, '\0');
        ssize_t written = 0;
        if (sbc_encode(&encoder, input.constData(), size_t(codeSize), encoded.data(), size_t(encoded.size()), &written)
            < 0)
            std::abort();
        encoded.truncate(written);
        frames << encoded;
    }
    sbc_finish(&encoder);
    return frames;
}

} // namespace testsupport
