#pragma once

#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QString>

#include <memory>
#include <mutex>

class RVAudioObjectManager;
class ServiceSettings;

namespace platform
{
class SpeechSdk;
class SPXPushAudioInputStream;
class SPXSpeechConfiguration;
class SPXSpeechRecognizer;
} // namespace platform

// The engine on the vendor's speech SDK: the session's PCM is recorded, metered and pushed
// into a stream that a continuous recogniser reads. Partial text replaces the shown text,
// a recognised phrase is appended after it, and the end of the recogniser's session is the
// final (empty) result. With the punctuation switch off, the engine removes every
// punctuation mark itself. No voice session selects this engine.
class MicrosoftAsrServices : public AudioAsrSuperService
{
public:
    static MicrosoftAsrServices &sharedMicrosoftAsrServices();

    MicrosoftAsrServices(const Collaborators &collaborators, RVAudioObjectManager &recorder, platform::SpeechSdk &sdk,
        const ServiceSettings &settings);
    ~MicrosoftAsrServices() override;

    // initConfig, then the source of the connected mouse. Main thread.
    void beginAsrRecognition() override;
    // A fresh configuration, stream and recogniser, recognising continuously; what cannot
    // be made is logged, and the session then only records.
    void initConfig();
    void readPcmDataFromBLE() override;
    void readPcmDataFromRawdata() override;
    // The computer's input; asks for no microphone permission.
    void readPcmDataFromUSB() override;
    // Records, meters and streams one chunk. Any thread; ignored by a closed stream.
    void pushAudioData(const QByteArray &pcm);
    // Closes the stream, stops the recognition and the capture. Main thread.
    void endAsrRecognition() override;
    void closeStream();

    // The text without any punctuation mark.
    static QString deleteCharacters(const QString &text);

private:
    void readDeviceAudio(const char *sourceLabel);
    void addEventHandlers(platform::SPXSpeechRecognizer &recognizer);
    void deliver(const QString &text, AsrResultType type);

    RVAudioObjectManager &m_recorder;
    platform::SpeechSdk &m_sdk;
    const ServiceSettings &m_settings;
    std::unique_ptr<platform::SPXSpeechConfiguration> m_configuration;
    std::mutex m_streamMutex; // the stream's writes, its close and its replacement
    std::unique_ptr<platform::SPXPushAudioInputStream> m_pushStream;
    bool m_streamClosed = false;
    // Goes before the stream, and its handlers with it.
    std::unique_ptr<platform::SPXSpeechRecognizer> m_recognizer;
    std::unique_ptr<RVAudioQueueCapture> m_capture;
    // The device-audio consumer outlives the session; it reaches the engine only while
    // this lives.
    std::shared_ptr<MicrosoftAsrServices *> m_self;
};
