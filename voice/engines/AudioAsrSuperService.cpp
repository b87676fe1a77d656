/*
 * Chooses the audio source of a voice session and feeds its PCM to pcmDataWorkWithPcm, which does
 * nothing in this class. A mouse on Bluetooth LE or with audio in its HID reports delivers through
 * the device audio callback; with other mice the computer's own input is recorded. Ending the
 * session releases only that recording, while the device callback stays registered and ignores
 * packets once the engine is gone.
 */
#include "voice/engines/AudioAsrSuperService.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "device/protocol/ConnectionDataManager.h"
#include "platform/AudioInput.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"
#include "voice/capture/RVAudioQueueCapture.h"
#include "voice/panels/RVSpeechViewShow.h"

namespace
{

constexpr qint64 BluetoothLe = 2;
constexpr qint64 AudioInHidReports = 6;
constexpr qint64 NoMicrophoneToastSeconds = 1;

} // namespace

// m_self holds a pointer to this object and exists as long as it does. Callbacks keep a weak
// reference to it, which lets them notice that the engine was destroyed.
AudioAsrSuperService::AudioAsrSuperService(const Collaborators &collaborators)
    : m_collaborators(collaborators)
    , m_self(std::make_shared<AudioAsrSuperService *>(this))
{
}

AudioAsrSuperService::~AudioAsrSuperService()
{
    // The qualified call runs this class's version; any derived part is already destroyed at this
    // point.
    AudioAsrSuperService::endAsrRecognition();
}

void AudioAsrSuperService::beginAsrRecognition()
{
    const auto mouse = m_collaborators.session.mouseInfoItem();
    // The connection is tested first, so a Bluetooth LE mouse takes this path even when its type
    // is 6.
    if (mouse->deviceConnectionMode == BluetoothLe)
        readPcmDataFromBLE();
    else if (mouse->devieType == AudioInHidReports)
        readPcmDataFromRawdata();
    else
        readPcmDataFromUSB();
}

void AudioAsrSuperService::readPcmDataFromBLE()
{
    readDeviceAudio("ble");
}

void AudioAsrSuperService::readPcmDataFromRawdata()
{
    readDeviceAudio("rawdata");
}

void AudioAsrSuperService::readDeviceAudio(const char *sourceLabel)
{
    AppLog("%s pam：%s", sourceLabel, qUtf8Printable(m_collaborators.language.audioLanguage()));
    // Set before the callback is registered, so the new callback cannot deliver a packet ahead of
    // it.
    setStatus(0);
    // The last-packet flag is not needed: the session's end comes from the key release.
    m_collaborators.deviceAudio.pcmAudioCallBack([self = std::weak_ptr(m_self)](const QByteArray &pcm, bool) {
        if (const auto engine = self.lock())
            (*engine)->pcmDataWorkWithPcm(pcm);
    });
}

void AudioAsrSuperService::readPcmDataFromUSB()
{
    AppLog("usb pam：%s", qUtf8Printable(m_collaborators.language.audioLanguage()));
    // No device is nothing the user could allow: the permission page would not help.
    if (!m_collaborators.audioInput.hasInput()) {
        AppLog("暂无麦克风设备");
        m_collaborators.toast.showText(
            m_collaborators.language.codeName(QStringLiteral("无麦克风设备")), NoMicrophoneToastSeconds);
        return;
    }
    if (!m_collaborators.authorize.checkSystemPermission(RVAuthorizeManager::Microphone)) {
        reportNoMicrophone(QStringLiteral("the microphone is not allowed or there is none"));
        m_collaborators.authorize.openAuthWebView();
        return;
    }
    setStatus(0);
    // Kept local until the start succeeds: on a failure it is destroyed on return and the member
    // stays as it was.
    auto capture = std::make_unique<RVAudioQueueCapture>(m_collaborators.audioInput);
    // The block runs on the capture's thread, so pcmDataWorkWithPcm is called off the main thread
    // here.
    QString error;
    // The capture goes before the engine (endAsrRecognition), so the block may hold it.
    if (!capture->startRecordWithBlock([this](const QByteArray &pcm) { pcmDataWorkWithPcm(pcm); }, error)) {
        reportNoMicrophone(error);
        return;
    }
    m_audioQueueCapture = std::move(capture);
}

void AudioAsrSuperService::reportNoMicrophone(const QString &reason)
{
    AppLog("No microphone for voice input: %s", qUtf8Printable(reason));
    m_collaborators.overlay.changePromptString(m_collaborators.language.codeName(QStringLiteral("无麦克风设备")));
}

void AudioAsrSuperService::pcmDataWorkWithPcm(const QByteArray &) { }

void AudioAsrSuperService::endAsrRecognition()
{
    // Makes a second call harmless, and also a call after a session that used the mouse's audio or
    // never got a microphone.
    if (!m_audioQueueCapture)
        return;
    // The stop comes before the release, so the last chunk, filled up with silence, can still go
    // through the block.
    m_audioQueueCapture->stopRecord();
    m_audioQueueCapture.reset();
}
