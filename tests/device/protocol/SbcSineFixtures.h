#pragma once

#include <QByteArray>
#include <QList>

// Real SBC and mSBC frames of a 1 kHz sine at 16 kHz, encoded with libsbc, packed into
// the audio reports the mouse sends. Shared by the audio tests, the fuzz corpus and the
// benchmark, so no test framework here.
namespace testsupport
{

// PCM bytes of one decoded SBC frame and one decoded mSBC frame of the mouse.
constexpr qsizetype kSbcFramePcm = 256;
constexpr qsizetype kMsbcFramePcm = 240;

enum class SbcFixtureCodec {
    SbcLoudness, // 16 kHz, 16 blocks, mono, 8 subbands, bitpool 12: header 9C 31, 32 bytes
    SbcSnr, // the same with SNR allocation: header 9C 33
    SbcStereo, // two channels, bitpool 10: also 32 bytes, header 9C 39
    Msbc, // 57 bytes, header AD 00 00
};

// The first frames of the sine, from phase 0.
QList<QByteArray> sineFrames(SbcFixtureCodec codec, int count);

// libsbc's own decode of the frames, in order, by a fresh decoder of the codec's kind;
// a frame that does not decode adds nothing.
QByteArray referenceDecode(SbcFixtureCodec codec, const QList<QByteArray> &frames);

// The report forms.
QByteArray sbcReportOverUsb(const QByteArray &frames); // 0A, the frames, zero bytes up to 64
QByteArray msbcReportOverUsb(const QByteArray &frame); // 0A 01 39, the frame, zero bytes up to 64

// Signed 16-bit little-endian samples.
QList<qint16> pcmSamples(const QByteArray &pcm);

} // namespace testsupport

namespace testsupport
{

// Mono PCM (signed 16-bit little-endian) encoded as the codec's frames; the last frame's
// missing samples are silence. Not for SbcStereo.
QList<QByteArray> encodeFrames(SbcFixtureCodec codec, const QByteArray &pcm);

} // namespace testsupport
