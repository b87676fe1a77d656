#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <memory>

// Decodes the mouse's microphone audio on libsbc into 16 kHz mono signed 16-bit
// little-endian PCM: SBC frames of 32 bytes and mSBC frames of 57 bytes. One decoder of
// each kind keeps its filter state from frame to frame for the life of the object, so
// it serves one audio stream at a time, on the main thread.
class SBCUtil
{
public:
    static constexpr qsizetype kSbcFrameLength = 32;
    static constexpr qsizetype kMsbcFrameLength = 57;
    static constexpr qsizetype kMsbcPcmLength = 240;

    static SBCUtil &shareInstance();

    SBCUtil();
    ~SBCUtil();
    SBCUtil(const SBCUtil &) = delete;
    SBCUtil &operator=(const SBCUtil &) = delete;

    // PCM of every whole 32-byte SBC frame of the input, in order; trailing bytes that do
    // not fill a frame are ignored. Empty when any frame does not decode.
    QByteArray sbc2PCM(QByteArrayView sbc);
    // The same PCM appended to pcm; appends nothing and answers false when a frame does
    // not decode.
    bool appendSbc2PCM(QByteArrayView sbc, QByteArray &pcm);

    // The 240 bytes of PCM of the mSBC frame in the first 57 bytes of the input. Empty
    // when the input is shorter than a frame or the frame does not decode.
    QByteArray qm_sbcToPcm(QByteArrayView msbc);

private:
    class Decoder;

    std::unique_ptr<Decoder> m_sbc;
    std::unique_ptr<Decoder> m_msbc;
    std::array<char, 3840> m_output {};
};
