#pragma once

#include "device/config/KeyFunctionNumber.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class AudioAsrSuperService;
class DeviceConfigManger;
class LanguageManger;
class RVAudioObjectManager;
class RVHttpRequestManager;
class RVUserInfoData;
class SearchCmdManager;
class SpeechParsingManager;
class TextActions;
class VoicePress;

// The controller of voice sessions: key dispatch starts a session when a voice key is held
// and ends it at the release. Each session chooses its engine by the recognition language,
// shows its text in the speech panel, records its audio, and routes its final text by the
// key's function: typed into the front application, translated, run as a voice command or
// sent to the local chat application. Each press keeps what it asked for and its own text,
// and its engine reports to that press alone: a final result that comes after the next
// press began routes that press's own text as that press asked, and leaves the panel and
// the routing of the newer press alone. Main thread, except where said.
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
    // with Return); pressType is the key code of the press. The press takes the panel over.
    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType);
    // Hides the panel, ends the engine's audio and completes the recording. The release
    // code replaces the newest press's code. Safe when no session runs.
    void endSpeechRecognition(qint64 releaseCode);
    // Any thread: the result goes to the main thread's queue, also from the main thread. It
    // belongs to the newest press when its turn comes; the engines report to the receiver
    // of their own press instead.
    void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    // Whether the engine the recognition language chooses now needs the network: the
    // offline recogniser does not.
    bool engineNeedsNetwork() const;

    // Of the current or last press.
    KeyFunctionNumber keyType() const;
    qint64 pressType() const;
    // The engine of the current or last session; null before the first.
    AudioAsrSuperService *asrService() const { return m_asrService; }

private:
    // What a press's receiver reaches while the controller lives: the receivers may outlive
    // it inside an engine.
    struct Gate {
        std::mutex mutex;
        AudioMonitorServiceManger *owner = nullptr;
    };

    // The receiver of one press's results.
    class PressReceiver : public AudioAsrSuperServiceDelegate
    {
    public:
        PressReceiver(std::shared_ptr<Gate> gate, std::shared_ptr<VoicePress> press);
        void backAudioIdentificationText(const QString &text, AsrResultType type) override;

    private:
        std::shared_ptr<Gate> m_gate;
        std::shared_ptr<VoicePress> m_press;
    };

    AudioAsrSuperService &engineOf(qint64 asrEngineType) const;
    // press: the press the result belongs to, or null for the newest.
    void post(std::shared_ptr<VoicePress> press, const QString &text, AsrResultType type);
    void showResult(VoicePress &press, const QString &text, AsrResultType type);
    bool holdsPanel(const VoicePress &press) const { return &press == m_press.get(); }
    void routeFinalResult(VoicePress &press);
    // A voice translation: the panel translates the text it shows for the press that holds
    // it; a press that no longer holds it has its own text translated.
    void beginTranslators(const VoicePress &press, const QString &text);
    void dealWithAsrResultWithasrResultType(const VoicePress &press, const QString &text);
    // Pastes the text of the AI key's release; Return by the device configuration.
    void sendAiMessage(const QString &text);
    void paste(const QString &text, bool isEnter);

    Collaborators m_collaborators;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    // The newest press, which holds the panel; before the first, one that routes nothing.
    std::shared_ptr<VoicePress> m_press;
    AudioAsrSuperService *m_asrService = nullptr;
    // Queued results go with the controller.
    QObject m_mainThread;
};
