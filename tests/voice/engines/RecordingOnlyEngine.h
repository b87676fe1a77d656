#pragma once

#include "voice/engines/AudioAsrSuperService.h"

class RVAudioObjectManager;

// An engine that recognises nothing: it records and meters every chunk of its source, as
// the recognition engines do, so the audio sources show in the recording.
class RecordingOnlyEngine : public AudioAsrSuperService
{
public:
    RecordingOnlyEngine(const Collaborators &collaborators, RVAudioObjectManager &recorder);
    ~RecordingOnlyEngine() override;

    // Any thread.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override;

private:
    RVAudioObjectManager &m_recorder;
};
