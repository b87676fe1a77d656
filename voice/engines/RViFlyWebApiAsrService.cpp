#include "voice/engines/RViFlyWebApiAsrService.h"

#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/engines/IflyDictationRequest.h"
#include "voice/panels/RVSpeechViewShow.h"

RViFlyWebApiAsrService &RViFlyWebApiAsrService::sharedRViFlyWebApiAsrService()
{
    return SharedInstance<RViFlyWebApiAsrService>::get();
}

RViFlyWebApiAsrService::RViFlyWebApiAsrService(const Collaborators &collaborators, RVAudioObjectManager &recorder,
    const ServiceSettings &settings, Scheduler &scheduler)
    : AudioAsrSuperService(collaborators)
    , m_recorder(recorder)
    , m_settings(settings)
    , m_scheduler(scheduler)
    , m_inbox(this, [this] { drainInbox(); })
{
}

RViFlyWebApiAsrService::~RViFlyWebApiAsrService()
{
    // While this engine still takes the capture's chunks.
    AudioAsrSuperService::endAsrRecognition();
    qDeleteAll(findChildren<IflyDictationPress *>(Qt::FindDirectChildrenOnly));
}

void RViFlyWebApiAsrService::beginAsrRecognition()
{
    m_inbox.clear();
    if (m_current) {
        // A press that was never released ends here; one still awaiting its final result
        // finishes on its own connection.
        m_current->release();
        if (m_current->hasEnded())
            m_current->deleteLater();
        else
            AppLog("The last press still awaits its final result on its own connection");
    }
    m_current = nullptr;
    if (IflyDictationAccount::fromSettings(m_settings).isComplete())
        m_current = new IflyDictationPress(
            { m_settings, collaborators().language, m_scheduler }, delagate(),
            [this](IflyDictationPress &press) { pressEnded(press); }, this);
    else
        reportNoAccount();
    AudioAsrSuperService::beginAsrRecognition();
}

void RViFlyWebApiAsrService::pressEnded(IflyDictationPress &press)
{
    // The current press stays until the next begins, for what the engine tells of it.
    if (&press != m_current)
        press.deleteLater();
}

void RViFlyWebApiAsrService::reportNoAccount()
{
    if (!m_noAccountLogged)
        AppLog("The settings name no iFlytek dictation account (iflytek/appId, apiKey, apiSecret): only the "
               "English recognition languages, recognised offline, turn speech into text");
    m_noAccountLogged = true;
    collaborators().overlay.changePromptString(
        collaborators().localized(QStringLiteral("该语言的语音识别服务未设置，英语可离线使用")));
}

void RViFlyWebApiAsrService::endAsrRecognition()
{
    AudioAsrSuperService::endAsrRecognition();
    if (isEnd())
        return;
    // The capture has stopped: its last chunk follows the ones still on their way.
    drainInbox();
    m_current->release();
}

void RViFlyWebApiAsrService::pcmDataWorkWithPcm(const QByteArray &pcm)
{
    m_recorder.writePcmData(pcm);
    m_recorder.isQuite(pcm);
    m_inbox.put(pcm);
}

void RViFlyWebApiAsrService::drainInbox()
{
    const QByteArray arrived = m_inbox.take();
    if (m_current)
        m_current->takeAudio(arrived);
}
