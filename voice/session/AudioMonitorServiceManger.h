#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AudioAsrSuperService;
class DeviceConfigManger;
class LanguageManger;
class RVAudioObjectManager;
class RVHttpRequestManager;
class RVUserInfoData;
class SearchCmdManager;
class SpeechParsingManager;
class TextActions;

// The controller of voice sessions: key dispatch starts a session when a voice key is held
// and ends it at the release. Each session chooses its engine by the recognition language,
// shows its text in the speech panel, records its audio, and routes its final text by the
// key's function: typed into the front application, translated, run as a voice command or
// sent to the local chat application. Main thread, except where said.
class AudioMonitorServiceManger : public AudioAsrSuperServiceDelegate
{
public:
    struct Collaborators {
        // The engines by AsrEngineType: 0 the platform's offline recogniser, 1 the dictation
        // service.
        AudioAsrSuperService &systemAsr;
        AudioAsrSuperService &dictationAsr;
        RVAudioObjectManager &recorder;
        SpeechParsingManager &panel;
        TextActions &textActions;
        SearchCmdManager &commands;
        RVHttpRequestManager &requests;
        const LanguageManger &language;
        const DeviceConfigManger &config;
        RVUserInfoData &session;
        // Whether this application has the keyboard.
        std::function<bool()> isThisApplicationInFront;
    };

    static AudioMonitorServiceManger &sharedAudioMonitorServiceManger();

    explicit AudioMonitorServiceManger(Collaborators collaborators);
    ~AudioMonitorServiceManger() override;
    AudioMonitorServiceManger(const AudioMonitorServiceManger &) = delete;
    AudioMonitorServiceManger &operator=(const AudioMonitorServiceManger &) = delete;

    // keyType routes the final text (7 typed, 8 translated, 16 a voice command, 23 typed
    // with Return); pressType is the key code of the press.
    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType);
    // Hides the panel, ends the engine's audio and completes the recording. The release
    // code replaces the press code. Safe when no session runs.
    void endSpeechRecognition(qint64 releaseCode);
    // Any thread: the result goes to the main thread's queue, also from the main thread. It
    // belongs to the session that runs when its turn comes.
    void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    // Whether the engine the recognition language chooses now needs the network: the
    // offline recogniser does not.
    bool engineNeedsNetwork() const;

    void beginTranslators();
    void dealWithAsrResultWithasrResultType(AsrResultType type);
    // Pastes the text of the AI key's release; Return by the device configuration.
    void sendAiMessage(const QString &text);

    KeyFunctionNumber keyType() const { return m_keyType; }
    qint64 pressType() const { return m_pressType; }
    // The engine of the current or last session; null before the first.
    AudioAsrSuperService *asrService() const { return m_asrService; }

private:
    // An engine's receiver: it tags each result with its engine. A result that comes after
    // the next session has started is part of that session, as long as that session runs
    // on the same engine: the late final result of an utterance still routes. One of an
    // engine that the session does not use is dropped.
    class EngineReceiver : public AudioAsrSuperServiceDelegate
    {
    public:
        EngineReceiver(AudioMonitorServiceManger &owner, const AudioAsrSuperService &engine);
        void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    private:
        AudioMonitorServiceManger &m_owner;
        const AudioAsrSuperService &m_engine;
    };

    AudioAsrSuperService &engineOf(qint64 asrEngineType) const;
    const std::shared_ptr<EngineReceiver> &receiverOf(const AudioAsrSuperService &engine) const;
    // engine: the engine that reported, or null for any.
    void post(const AudioAsrSuperService *engine, const QString &text, AsrResultType type);
    void showResult(const AudioAsrSuperService *engine, const QString &text, AsrResultType type);
    QString unroutedText();
    void paste(const QString &text, bool isEnter);

    Collaborators m_collaborators;
    std::shared_ptr<EngineReceiver> m_systemReceiver
        = std::make_shared<EngineReceiver>(*this, m_collaborators.systemAsr);
    std::shared_ptr<EngineReceiver> m_dictationReceiver
        = std::make_shared<EngineReceiver>(*this, m_collaborators.dictationAsr);
    KeyFunctionNumber m_keyType = 0;
    qint64 m_pressType = 0;
    AudioAsrSuperService *m_asrService = nullptr;
    // The panel text that this session has routed: a later final routes only what follows.
    QString m_routedText;
    // Queued results go with the controller.
    QObject m_mainThread;
};
