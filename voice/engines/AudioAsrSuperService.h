#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

class AudioAsrSuperServiceDelegate;
class ConnectionDataManager;
class LanguageManger;
class RVAudioQueueCapture;
class RVAuthorizeManager;
class RVSpeechViewShow;
class RVToastManager;
class RVUserInfoData;

namespace platform
{
class AudioInput;
}

// The base of the speech-recognition engines, as a voice session drives them: it chooses
// where a session's audio comes from by the connected mouse and connects it to the engine,
// and holds the receiver of the engine's text. Every source gives 16 kHz mono signed
// 16-bit little-endian PCM, one chunk at a time, to pcmDataWorkWithPcm. An engine stops
// its capture (endAsrRecognition) before it goes. Main thread, except where said.
class AudioAsrSuperService
{
public:
    struct Collaborators {
        RVUserInfoData &session;
        const LanguageManger &language;
        ConnectionDataManager &deviceAudio;
        RVAuthorizeManager &authorize;
        platform::AudioInput &audioInput;
        RVSpeechViewShow &overlay;
        RVToastManager &toast;
        // An interface text in the interface language, from the string tables.
        std::function<QString(const QString &)> localized;
    };

    explicit AudioAsrSuperService(const Collaborators &collaborators);
    virtual ~AudioAsrSuperService();
    AudioAsrSuperService(const AudioAsrSuperService &) = delete;
    AudioAsrSuperService &operator=(const AudioAsrSuperService &) = delete;

    // Connects the source of the connected mouse: its audio over Bluetooth LE, its audio
    // inside its HID reports (devieType 6), else the computer's audio input.
    virtual void beginAsrRecognition();
    virtual void readPcmDataFromBLE();
    virtual void readPcmDataFromRawdata();
    // Records the computer's audio input. Without any input device a short notice says so;
    // without the microphone permission the permission page opens; an input that cannot be
    // opened is told on the overlay. Nothing records then.
    virtual void readPcmDataFromUSB();
    // One chunk; device audio comes on the main thread, the computer's input on its
    // capture's thread. The base does nothing with it.
    virtual void pcmDataWorkWithPcm(const QByteArray &pcm);
    // Stops and drops the capture of the computer's input. Safe to repeat.
    virtual void endAsrRecognition();

    // Set to 0 when a source is connected; the engines' own use otherwise. Any thread.
    qint64 status() const { return m_status.load(); }
    void setStatus(qint64 status) { m_status = status; }

    // The capture of the computer's input while it records, else null.
    RVAudioQueueCapture *audioQueueCapture() const { return m_audioQueueCapture.get(); }

    // The receiver of the recognised text. Shared, so that what an engine still has to say
    // of a press can reach that press's receiver after the next press set another.
    const std::shared_ptr<AudioAsrSuperServiceDelegate> &delagate() const { return m_delagate; }
    void setDelagate(std::shared_ptr<AudioAsrSuperServiceDelegate> delegate) { m_delagate = std::move(delegate); }

protected:
    const Collaborators &collaborators() const { return m_collaborators; }

private:
    void readDeviceAudio(const char *sourceLabel);
    void reportNoMicrophone(const QString &reason);

    Collaborators m_collaborators;
    std::atomic<qint64> m_status = 0;
    std::unique_ptr<RVAudioQueueCapture> m_audioQueueCapture;
    std::shared_ptr<AudioAsrSuperServiceDelegate> m_delagate;
    // The device-audio consumer outlives the session; it reaches the engine only while
    // this lives.
    std::shared_ptr<AudioAsrSuperService *> m_self;
};
