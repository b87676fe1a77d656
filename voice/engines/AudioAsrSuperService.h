#pragma once

#include <QByteArray>

// A speech-recognition engine, as a voice session drives it. An engine reports its text to
// the AudioAsrSuperServiceDelegate it was built with.
class AudioAsrSuperService
{
public:
    virtual ~AudioAsrSuperService() = default;

    // Starts recognising: the engine connects its audio source and results may follow.
    // Main thread.
    virtual void beginAsrRecognition() = 0;
    // One chunk of 16 kHz mono signed 16-bit little-endian PCM. Captured audio arrives on
    // the capture's thread, device audio on the main thread.
    virtual void pcmDataWorkWithPcm(const QByteArray &pcm) = 0;
    // Ends the audio; a final result may still follow. Safe to repeat. Main thread.
    virtual void endAsrRecognition() = 0;
};
