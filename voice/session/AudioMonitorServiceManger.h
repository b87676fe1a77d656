#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

// The controller of voice sessions: key dispatch starts a session when a voice key is held
// and ends it at the release. It keeps the last session's function and key code; speech
// recognition itself comes with its engines, which report their text to it. Main thread,
// except where said.
class AudioMonitorServiceManger : public AudioAsrSuperServiceDelegate
{
public:
    static AudioMonitorServiceManger &sharedAudioMonitorServiceManger();

    AudioMonitorServiceManger() = default;
    AudioMonitorServiceManger(const AudioMonitorServiceManger &) = delete;
    AudioMonitorServiceManger &operator=(const AudioMonitorServiceManger &) = delete;

    // keyType routes the final text (7 typed, 8 translated, 16 a voice command, 23 typed
    // with Return); pressType is the key code of the press.
    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType);
    // The release code replaces the press code. Safe when no session runs.
    void endSpeechRecognition(qint64 releaseCode);
    // Any thread. Only logs the result until the panel and the routing exist.
    void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    KeyFunctionNumber keyType() const { return m_keyType; }
    qint64 pressType() const { return m_pressType; }

private:
    KeyFunctionNumber m_keyType = 0;
    qint64 m_pressType = 0;
};
