#include "voice/session/AudioMonitorServiceManger.h"

#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "device/config/DeviceConfigManger.h"
#include "voice/capture/RVAudioObjectManager.h"
#include "voice/commands/SearchCmdManager.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/ports/TextActions.h"

#include <QMetaObject>

#include <algorithm>
#include <array>

namespace
{

constexpr qint64 SystemAsrEngine = 0;
// The release of the AI key.
constexpr qint64 AiKeyRelease = 24;
// Models whose AI key sends voice typing to the local chat application.
constexpr std::array<qint64, 3> ChatModels = { 22, 1058, 2147 };
const QString TypingEnterMark = QStringLiteral("TypingEnter");

} // namespace

AudioMonitorServiceManger &AudioMonitorServiceManger::sharedAudioMonitorServiceManger()
{
    return SharedInstance<AudioMonitorServiceManger>::get();
}

AudioMonitorServiceManger::AudioMonitorServiceManger(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
    m_collaborators.panel.setBlock([this](const QString &translation) { paste(translation, false); });
}

AudioMonitorServiceManger::~AudioMonitorServiceManger()
{
    for (AudioAsrSuperService *engine : { &m_collaborators.systemAsr, &m_collaborators.dictationAsr }) {
        if (engine->delagate() == receiverOf(*engine))
            engine->setDelagate(nullptr);
    }
    m_collaborators.panel.setBlock({});
}

AudioMonitorServiceManger::EngineReceiver::EngineReceiver(
    AudioMonitorServiceManger &owner, const AudioAsrSuperService &engine)
    : m_owner(owner)
    , m_engine(engine)
{
}

void AudioMonitorServiceManger::EngineReceiver::backAudioIdentificationText(const QString &text, AsrResultType type)
{
    m_owner.post(&m_engine, text, type);
}

bool AudioMonitorServiceManger::engineNeedsNetwork() const
{
    return m_collaborators.language.getASRLanguageType() != SystemAsrEngine;
}

AudioAsrSuperService &AudioMonitorServiceManger::engineOf(qint64 asrEngineType) const
{
    return asrEngineType == SystemAsrEngine ? m_collaborators.systemAsr : m_collaborators.dictationAsr;
}

const std::shared_ptr<AudioMonitorServiceManger::EngineReceiver> &AudioMonitorServiceManger::receiverOf(
    const AudioAsrSuperService &engine) const
{
    return &engine == &m_collaborators.systemAsr ? m_systemReceiver : m_dictationReceiver;
}

void AudioMonitorServiceManger::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    m_keyType = keyType;
    m_pressType = pressType;
    const qint64 engineType = m_collaborators.language.getASRLanguageType();
    AppLog("Voice session of function %d from key %lld on engine %lld", keyType, static_cast<long long>(pressType),
        static_cast<long long>(engineType));
    m_asrService = &engineOf(engineType);
    m_routedText.clear();
    m_asrService->setDelagate(receiverOf(*m_asrService));
    m_collaborators.panel.showWindow(
        keyType == KeyFunction::VoiceTranslation ? SpeechWindow::VoiceTranslation : SpeechWindow::VoiceInput, false);
    m_collaborators.recorder.beginRecord();
    m_asrService->beginAsrRecognition();
}

void AudioMonitorServiceManger::endSpeechRecognition(qint64 releaseCode)
{
    m_pressType = releaseCode;
    AppLog("Voice session ends with key %lld", static_cast<long long>(releaseCode));
    if (m_keyType != KeyFunction::VoiceTranslation || !m_collaborators.language.dialogMode())
        m_collaborators.panel.hiden();
    if (m_asrService)
        m_asrService->endAsrRecognition();
    m_collaborators.recorder.endRecord();
}

void AudioMonitorServiceManger::backAudioIdentificationText(const QString &text, AsrResultType type)
{
    post(nullptr, text, type);
}

// Always queued, also on the main thread: results keep their order behind key events
// that are already waiting.
void AudioMonitorServiceManger::post(const AudioAsrSuperService *engine, const QString &text, AsrResultType type)
{
    QMetaObject::invokeMethod(
        &m_mainThread, [this, engine, text, type] { showResult(engine, text, type); }, Qt::QueuedConnection);
}

void AudioMonitorServiceManger::showResult(const AudioAsrSuperService *engine, const QString &text, AsrResultType type)
{
    if (engine && engine != m_asrService) {
        AppLog("A result of an engine that the voice session does not use is dropped");
        return;
    }
    switch (type) {
    case AsrResultType::ReplacePartialText:
        m_collaborators.panel.setRplText(text);
        break;
    case AsrResultType::AppendConfirmedText:
        m_collaborators.panel.setRpdText(text);
        break;
    case AsrResultType::FinalResult:
        m_collaborators.panel.setRpdText(text);
        beginTranslators();
        dealWithAsrResultWithasrResultType(type);
        break;
    default:
        break;
    }
}

void AudioMonitorServiceManger::beginTranslators()
{
    if (m_keyType == KeyFunction::VoiceTranslation)
        m_collaborators.panel.beginTranslators();
}

// What an earlier final of this session routed (one that ended a long utterance while the
// key was held) is not routed again.
QString AudioMonitorServiceManger::unroutedText()
{
    const QString text = m_collaborators.panel.getOrResultStr();
    const QString rest = text.startsWith(m_routedText) ? text.mid(m_routedText.size()) : text;
    m_routedText = text;
    return rest;
}

void AudioMonitorServiceManger::dealWithAsrResultWithasrResultType(AsrResultType)
{
    if (m_keyType != KeyFunction::VoiceTyping && m_keyType != KeyFunction::VoiceSearch
        && m_keyType != KeyFunction::VoiceTypingWithReturn)
        return;
    const bool routedBefore = !m_routedText.isEmpty();
    const QString text = unroutedText();
    if (routedBefore && text.isEmpty())
        return;

    switch (m_keyType) {
    case KeyFunction::VoiceTyping: {
        const qint64 deviceNum = m_collaborators.session.mouseInfoItem()->deviceNum;
        const bool chatModel = std::ranges::find(ChatModels, deviceNum) != ChatModels.end();
        if (chatModel && m_pressType == AiKeyRelease)
            m_collaborators.requests.sendMessageBots(text);
        else if (m_collaborators.language.typingeEnter())
            paste(text, true);
        else if (m_pressType != AiKeyRelease)
            paste(text, false);
        else
            sendAiMessage(text);
        break;
    }
    case KeyFunction::VoiceSearch:
        if (!text.isEmpty())
            m_collaborators.commands.requestMatchingCmd(text);
        break;
    case KeyFunction::VoiceTypingWithReturn:
        paste(text, true);
        break;
    default:
        break;
    }
}

void AudioMonitorServiceManger::sendAiMessage(const QString &text)
{
    bool isEnter = false;
    if (m_collaborators.session.deviceModel()) {
        const auto &tab = m_collaborators.config.tabModel();
        isEnter = tab && tab->mark.contains(TypingEnterMark) && m_collaborators.isThisApplicationInFront();
    } else {
        isEnter = m_collaborators.config.isTyEnter();
    }
    paste(text, isEnter);
}

void AudioMonitorServiceManger::paste(const QString &text, bool isEnter)
{
    m_collaborators.textActions.copyAndPasteResult(text, isEnter);
}
