/*
 * Feeds a session's audio into a push stream from which the speech SDK's recogniser reads, and
 * passes the recogniser's events on as results. A session begins with a new configuration, stream
 * and recogniser before the source is connected, and ends by closing the stream. Audio from the
 * computer's input arrives on the capture's thread, so the stream and its closed flag are touched
 * only under m_streamMutex.
 */
#include "voice/engines/MicrosoftAsrServices.h"

#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/protocol/ConnectionDataManager.h"
#include "platform/SpeechSdk.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/capture/RVAudioQueueCapture.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

MicrosoftAsrServices &MicrosoftAsrServices::sharedMicrosoftAsrServices()
{
    return SharedInstance<MicrosoftAsrServices>::get();
}

MicrosoftAsrServices::MicrosoftAsrServices(const Collaborators &collaborators, RVAudioObjectManager &recorder,
    platform::SpeechSdk &sdk, const ServiceSettings &settings)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
    , m_sdk(sdk)
    , m_settings(settings)
    , m_self(std::make_shared<MicrosoftAsrServices *>(this))
{
}

// The recogniser's handlers and the capture's block hold this, so both must be gone before the
// fields are destroyed. A virtual call in a destructor stays within the class being destroyed, so
// the engine has to end its session here and not leave it to the base.
MicrosoftAsrServices::~MicrosoftAsrServices()
{
    endAsrRecognition();
    m_recognizer.reset();
}

void MicrosoftAsrServices::beginAsrRecognition()
{
    initConfig();
    // The base's choice of source calls this engine's own source operations.
    AudioAsrSuperService::beginAsrRecognition();
}

// Leaves early when a part cannot be made. The source is still connected afterwards: without a
// stream pushAudioData only hands the chunks to the recorder.
void MicrosoftAsrServices::initConfig()
{
    const QString language = collaborators().language.audioLanguage();
    // The old recogniser goes before the stream it reads from.
    m_recognizer.reset();
    {
        const std::lock_guard lock(m_streamMutex);
        m_pushStream.reset();
    }
    m_configuration = m_sdk.speechConfiguration(m_settings.value(QStringLiteral("microsoft/subscriptionKey")),
        m_settings.value(QStringLiteral("microsoft/region"), QStringLiteral("southeastasia")));
    if (!m_configuration) {
        AppLog("语音配置初始化失败");
        return;
    }
    m_configuration->setSpeechRecognitionLanguage(language);
    auto stream = m_sdk.pushAudioInputStream();
    if (!stream) {
        AppLog("推送音频流初始化失败");
        return;
    }
    // The recogniser is given the stream object itself; moving the pointer into m_pushStream below
    // does not move that object.
    auto recognizer = m_sdk.speechRecognizer(*m_configuration, platform::SPXAudioConfiguration { *stream });
    {
        const std::lock_guard lock(m_streamMutex);
        m_pushStream = std::move(stream);
        // The end of the previous session left this true, and pushAudioData would drop all chunks
        // of the new one.
        m_streamClosed = false;
    }
    if (!recognizer) {
        AppLog("语音识别器初始化失败");
        return;
    }
    // Handlers are added before recognition starts, so that no early event is missed.
    addEventHandlers(*recognizer);
    m_recognizer = std::move(recognizer);
    m_recognizer->startContinuousRecognition();
}

// Maps the events to result types: recognising replaces the partial text, recognised speech
// confirms a piece, and a stopped session sends an empty final result. A cancellation is only
// logged.
void MicrosoftAsrServices::addEventHandlers(platform::SPXSpeechRecognizer &recognizer)
{
    // The recogniser goes before the engine, so its handlers may hold it.
    recognizer.addRecognizingEventHandler([this](const QString &text) {
        AppLog("识别中: %s", qUtf8Printable(text));
        deliver(text, AsrResultType::ReplacePartialText);
    });
    recognizer.addRecognizedEventHandler([this](platform::SPXResultReason reason, const QString &text) {
        if (reason != platform::SPXResultReason::RecognizedSpeech) {
            AppLog("未识别到任何内容");
            return;
        }
        AppLog("识别结束: %s", qUtf8Printable(text));
        deliver(text, AsrResultType::AppendConfirmedText);
    });
    recognizer.addCanceledEventHandler(
        [](const QString &errorDetails) { AppLog("识别被取消: %s", qUtf8Printable(errorDetails)); });
    recognizer.addSessionStoppedEventHandler([this] {
        AppLog("识别会话已停止");
        deliver(QString(), AsrResultType::FinalResult);
    });
}

void MicrosoftAsrServices::deliver(const QString &text, AsrResultType type)
{
    const auto &delegate = delagate();
    if (!delegate)
        return;
    // With punctuation switched off it is removed here from partial and confirmed text. The final
    // result is passed on as it is.
    const bool stripPunctuation = type != AsrResultType::FinalResult && !collaborators().language.enablePtt();
    delegate->backAudioIdentificationText(stripPunctuation ? deleteCharacters(text) : text, type);
}

void MicrosoftAsrServices::readPcmDataFromBLE()
{
    readDeviceAudio("microsoft ble");
}

void MicrosoftAsrServices::readPcmDataFromRawdata()
{
    readDeviceAudio("microsoft rawdata");
}

// The callback stays registered with the device after the session, so it holds only a weak
// pointer: once the engine is gone, lock() gives null and the chunk is dropped.
void MicrosoftAsrServices::readDeviceAudio(const char *sourceLabel)
{
    AppLog("%s", sourceLabel);
    collaborators().deviceAudio.pcmAudioCallBack([self = std::weak_ptr(m_self)](const QByteArray &pcm, bool) {
        if (const auto engine = self.lock())
            (*engine)->pushAudioData(pcm);
    });
}

void MicrosoftAsrServices::readPcmDataFromUSB()
{
    AppLog("microsoft usb");
    auto capture = std::make_unique<RVAudioQueueCapture>(collaborators().audioInput);
    QString error;
    // The capture goes before the engine (endAsrRecognition), so the block may hold it.
    if (!capture->startRecordWithBlock([this](const QByteArray &pcm) { pushAudioData(pcm); }, error)) {
        AppLog("No microphone for voice input: %s", qUtf8Printable(error));
        return;
    }
    // Kept only after a successful start, so a non-null m_capture is one that endAsrRecognition
    // has to stop.
    m_capture = std::move(capture);
}

// The recorder gets each chunk, also when the stream is closed or absent. The lock covers only the
// stream, so the recorder's work does not hold up closeStream.
void MicrosoftAsrServices::pushAudioData(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
    const std::lock_guard lock(m_streamMutex);
    if (m_pushStream && !m_streamClosed)
        m_pushStream->write(pcm);
}

void MicrosoftAsrServices::closeStream()
{
    const std::lock_guard lock(m_streamMutex);
    if (m_pushStream && !m_streamClosed)
        m_pushStream->close();
    // Set even without a stream, and it keeps a second call from closing the same stream twice.
    m_streamClosed = true;
}

// The stream is closed first, so chunks the capture still delivers while the recogniser stops are
// no longer written to it. The recogniser object stays until the next initConfig or the
// destructor. A repeated call finds the stream closed and no capture.
void MicrosoftAsrServices::endAsrRecognition()
{
    closeStream();
    if (m_recognizer)
        m_recognizer->stopContinuousRecognition();
    if (m_capture) {
        m_capture->stopRecord();
        m_capture.reset();
    }
}

// Works on whole code points, so a character stored as a surrogate pair is tested and kept as one.
// Spaces and symbols such as "$" are not punctuation: "Hi, Tom." becomes "Hi Tom".
QString MicrosoftAsrServices::deleteCharacters(const QString &text)
{
    QString kept;
    for (const char32_t character : text.toUcs4()) {
        if (!QChar::isPunct(character))
            kept += QString::fromUcs4(&character, 1);
    }
    return kept;
}
