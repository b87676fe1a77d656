#pragma once

#include "voice/engines/AudioAsrSuperService.h"

#include <QObject>

#include <memory>
#include <mutex>

class RVAudioObjectManager;

namespace platform
{
class SpeechRecognitionTask;
class SpeechRecognizer;
struct SpeechRecognitionResult;
} // namespace platform

// The engine of the platform's own speech recogniser, offline: it needs no service and no
// credentials. The session's audio, from the mouse or the computer's input, goes to one
// recognition task per session and to the level meter, not to the recording. Every partial
// transcription replaces the partial text (type 1); the final transcription does too, then
// the final result (type 3, empty text) ends the recognition. Each task reports to the
// receiver that was set when it began. Each begin tells the task before it to finish what it
// has: that task's results, its final one included, still reach that task's own receiver,
// in order before the new task's, but its clean-up never ends a later task. Main thread,
// except where said.
class RVSystemAsrService : public AudioAsrSuperService
{
public:
    static RVSystemAsrService &sharedRVSystemAsrService();

    RVSystemAsrService(
        const Collaborators &collaborators, RVAudioObjectManager &meter, platform::SpeechRecognizer &recognizer);
    ~RVSystemAsrService() override;

    // The recogniser's locale for a recognition language: "english" is "en", every other
    // value stands as it is.
    static QString recognitionLocale(const QString &audioLanguage);

    // Without the speech-recognition permission the permission page opens and nothing else
    // happens; otherwise a new task, then the audio source.
    void beginAsrRecognition() override;
    // Tells the task of a previous session to finish what it has, then starts a task for the
    // recognition language that reports to the receiver set now. A language without a recogniser is logged and shown on
    // the overlay; no result comes.
    void initEngine();
    // Any thread: whole samples to the task, the chunk to the level meter.
    void pcmDataWorkWithPcm(const QByteArray &pcm) override;
    // Any thread: the clean-up of the current task, on the main thread's next turn. The
    // final result follows it.
    void endAsrRecognition() override;
    // Stops the capture of the computer's input and ends the task's audio.
    void cleanupResources();

    // Whether a task takes the audio. Any thread.
    bool isRecognizing() const;

private:
    struct ResultGate;

    void handleRecognitionResult(quint64 generation, const std::shared_ptr<AudioAsrSuperServiceDelegate> &receiver,
        const platform::SpeechRecognitionResult &result);
    void scheduleCleanupLocked(quint64 generation);

    RVAudioObjectManager &m_meter;
    platform::SpeechRecognizer &m_recognizer;
    mutable std::mutex m_lock; // the task and its generation
    std::unique_ptr<platform::SpeechRecognitionTask> m_recognitionTask;
    quint64 m_generation = 0;
    QObject m_mainThread; // the queued clean-ups go with the engine
    std::shared_ptr<ResultGate> m_gate;
};
