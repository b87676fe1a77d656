/*
 * Hands each PCM chunk to the borrowed recorder, first for writing and then for isQuite, and ends
 * recognition in the destructor while chunks still reach this class's override.
 */
#include "tests/voice/engines/RecordingOnlyEngine.h"

#include "voice/capture/RVAudioObjectManager.h"

RecordingOnlyEngine::RecordingOnlyEngine(const Collaborators &collaborators, RVAudioObjectManager &recorder)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
{
}

RecordingOnlyEngine::~RecordingOnlyEngine()
{
    // While this engine still takes the capture's chunks.
    endAsrRecognition();
}

void RecordingOnlyEngine::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
}
