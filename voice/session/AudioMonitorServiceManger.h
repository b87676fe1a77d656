#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

class AudioAsrSuperService;
class RVAudioObjectManager;

// The controller of voice sessions: key dispatch starts a session when a voice key is held
// and ends it at the release. It keeps the last session's function and key code, records
// the session and runs its engine, which reports its text to it. Main thread, except where
// said.
class AudioMonitorServiceManger : public AudioAsrSuperServiceDelegate
{
public:
    static AudioMonitorServiceManger &sharedAudioMonitorServiceManger();

    AudioMonitorServiceManger(AudioAsrSuperService &engine, RVAudioObjectManager &recorder);
    AudioMonitorServiceManger(const AudioMonitorServiceManger &) = delete;
    AudioMonitorServiceManger &operator=(const AudioMonitorServiceManger &) = delete;

    // keyType routes the final text (7 typed, 8 translated, 16 a voice command, 23 typed
    // with Return); pressType is the key code of the press.
    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType);
    // Stops the engine's audio and completes the recording. The release code replaces the
    // press code. Safe when no session runs.
    void endSpeechRecognition(qint64 releaseCode);
    // Any thread. Only logs the result until the panel and the routing exist.
    void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    KeyFunctionNumber keyType() const { return m_keyType; }
    qint64 pressType() const { return m_pressType; }
    bool isRunning() const { return m_isRunning; }

private:
    AudioAsrSuperService &m_engine;
    RVAudioObjectManager &m_recorder;
    bool m_isRunning = false;
    KeyFunctionNumber m_keyType = 0;
    qint64 m_pressType = 0;
};
