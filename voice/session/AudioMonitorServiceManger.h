#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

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
    // Any thread: the result goes to the main thread's queue, also from the main thread,
    // as a result of the session that runs now.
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
    // An engine's receiver: it tags each result with the session that last used the engine,
    // so a late result of an earlier session never acts on a later one.
    class EngineReceiver : public AudioAsrSuperServiceDelegate
    {
    public:
        explicit EngineReceiver(AudioMonitorServiceManger &owner);
        void backAudioIdentificationText(const QString &text, AsrResultType type) override;
        std::atomic<quint64> session = 0;

    private:
        AudioMonitorServiceManger &m_owner;
    };

    AudioAsrSuperService &engineOf(qint64 asrEngineType) const;
    EngineReceiver &receiverOf(const AudioAsrSuperService &engine);
    void post(quint64 session, const QString &text, AsrResultType type);
    void showResult(quint64 session, const QString &text, AsrResultType type);
    QString unroutedText();
    void paste(const QString &text, bool isEnter);

    Collaborators m_collaborators;
    EngineReceiver m_systemReceiver { *this };
    EngineReceiver m_dictationReceiver { *this };
    KeyFunctionNumber m_keyType = 0;
    qint64 m_pressType = 0;
    AudioAsrSuperService *m_asrService = nullptr;
    // Written on the main thread, read by the receivers on the engines' threads.
    std::atomic<quint64> m_session = 0;
    // The panel text that this session has routed: a later final routes only what follows.
    QString m_routedText;
    // Queued results go with the controller.
    QObject m_mainThread;
};
