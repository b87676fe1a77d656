#include "voice/engines/RVSystemAsrService.h"

#include "base/prefs/LanguageManger.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/SpeechRecognizer.h"
#include "ui/RVAuthorizeManager.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/capture/RVAudioQueueCapture.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"
#include "voice/panels/RVSpeechViewShow.h"

// Results reach the engine only while it lives; its destructor waits for one under way.
struct RVSystemAsrService::ResultGate {
    std::mutex mutex;
    RVSystemAsrService *engine = nullptr;
};

RVSystemAsrService &RVSystemAsrService::sharedRVSystemAsrService()
{
    return SharedInstance<RVSystemAsrService>::get();
}

RVSystemAsrService::RVSystemAsrService(
    const Collaborators &collaborators, RVAudioObjectManager &meter, platform::SpeechRecognizer &recognizer)
    : AudioAsrSuperService(collaborators)
    , m_meter(meter)
    , m_recognizer(recognizer)
    , m_gate(std::make_shared<ResultGate>())
{
    m_gate->engine = this;
}

RVSystemAsrService::~RVSystemAsrService()
{
    {
        const std::lock_guard gate(m_gate->mutex);
        m_gate->engine = nullptr;
    }
    cleanupResources();
}

QString RVSystemAsrService::recognitionLocale(const QString &audioLanguage)
{
    return audioLanguage == QLatin1String("english") ? QStringLiteral("en") : audioLanguage;
}

void RVSystemAsrService::beginAsrRecognition()
{
    RVAuthorizeManager &authorize = collaborators().authorize;
    if (!authorize.checkSystemPermission(RVAuthorizeManager::SpeechRecognition)) {
        authorize.openAuthWebView();
        return;
    }
    initEngine();
    AudioAsrSuperService::beginAsrRecognition();
}

void RVSystemAsrService::initEngine()
{
    cleanupResources();
    const QString locale = recognitionLocale(collaborators().language.audioLanguage());
    AppLog("系统语言识别 == %s", qUtf8Printable(locale));
    const std::lock_guard lock(m_lock);
    const quint64 generation = ++m_generation;
    // The task reports to the receiver of the press that began it, also once the next press
    // has set its own.
    m_recognitionTask = m_recognizer.recognitionTask(
        locale, [gate = m_gate, generation, receiver = delagate()](const platform::SpeechRecognitionResult &result) {
            const std::lock_guard open(gate->mutex);
            if (gate->engine)
                gate->engine->handleRecognitionResult(generation, receiver, result);
        });
    if (!m_recognitionTask) {
        AppLog("No offline recogniser for the recognition language %s", qUtf8Printable(locale));
        const LanguageManger &language = collaborators().language;
        collaborators().overlay.changePromptString(language.codeName(QStringLiteral("该语言暂无离线识别")));
    }
}

void RVSystemAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    {
        const std::lock_guard lock(m_lock);
        if (m_recognitionTask)
            m_recognitionTask->appendAudio(pcm.left(pcm.size() & ~qsizetype(1)));
    }
    m_meter.isQuite(pcm);
}

void RVSystemAsrService::endAsrRecognition()
{
    AppLog("结束语音识别");
    const std::lock_guard lock(m_lock);
    scheduleCleanupLocked(m_generation);
}

void RVSystemAsrService::scheduleCleanupLocked(quint64 generation)
{
    QMetaObject::invokeMethod(
        &m_mainThread,
        [this, generation] {
            {
                const std::lock_guard lock(m_lock);
                // A new session has begun since: its task is not this one to end.
                if (generation != m_generation)
                    return;
            }
            cleanupResources();
        },
        Qt::QueuedConnection);
}

void RVSystemAsrService::cleanupResources()
{
    if (audioQueueCapture())
        AppLog("停止音频引擎");
    // Before the task's end, so that the capture's last chunk still reaches it.
    AudioAsrSuperService::endAsrRecognition();
    std::unique_ptr<platform::SpeechRecognitionTask> task;
    {
        const std::lock_guard lock(m_lock);
        task = std::move(m_recognitionTask);
    }
    if (task) {
        AppLog("结束识别请求");
        task->endAudio();
    }
}

bool RVSystemAsrService::isRecognizing() const
{
    const std::lock_guard lock(m_lock);
    return m_recognitionTask != nullptr;
}

void RVSystemAsrService::handleRecognitionResult(quint64 generation,
    const std::shared_ptr<AudioAsrSuperServiceDelegate> &receiver, const platform::SpeechRecognitionResult &result)
{
    // Held through the receiver's calls, so that no begin comes between the check of the
    // generation and them.
    const std::lock_guard lock(m_lock);
    QString text = result.text;
    AsrResultType type = AsrResultType::ReplacePartialText;
    // Lengths only: recognised speech stays out of the log.
    if (!result.error.isEmpty()) {
        AppLog("---system rec error: %s", qUtf8Printable(result.error));
        type = AsrResultType::FinalResult;
    } else if (result.isFinal) {
        AppLog("---system final text: %lld characters", static_cast<long long>(text.size()));
        // The receiver routes the text it shows: the final transcription may differ from the
        // last partial one.
        if (receiver)
            receiver->backAudioIdentificationText(text, AsrResultType::ReplacePartialText);
        text.clear();
        type = AsrResultType::FinalResult;
        // An earlier task has been ended by the begin that followed it.
        if (generation == m_generation)
            scheduleCleanupLocked(generation);
        else
            AppLog("The recognition of an earlier utterance ends after the next one began");
    } else {
        AppLog("---content text: %lld characters", static_cast<long long>(text.size()));
    }
    if (receiver)
        receiver->backAudioIdentificationText(text, type);
}
