/*
 * Turns presses of voice keys into recognition sessions and sends each final text where the key's
 * function asks. A start makes a VoicePress and a receiver bound to it; engine results pass
 * through that receiver into the main thread's queue and reach showResult. There the press's own
 * text changes first, and the panel follows only if that press is still the newest. A final result
 * then goes on to translation, pasting, a voice command or a chat message.
 */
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
#include "voice/session/VoicePress.h"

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

// m_press starts as a placeholder and is never null, so keyType(), pressType() and
// endSpeechRecognition() can dereference it before any session has begun.
AudioMonitorServiceManger::AudioMonitorServiceManger(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
    , m_press(std::make_shared<VoicePress>(0, 0, 0, QString()))
{
    // Set without the mutex: receivers are made only by startSpeechRecognition(), so no other
    // thread can reach the gate yet.
    m_gate->owner = this;
    m_collaborators.panel.setBlock([this](const QString &translation) { paste(translation, false); });
}

AudioMonitorServiceManger::~AudioMonitorServiceManger()
{
    {
        // Taking the mutex waits for a receiver that is just posting; later ones find a null owner
        // and drop their result. Results already queued are discarded with m_mainThread, their
        // context object.
        const std::lock_guard gate(m_gate->mutex);
        m_gate->owner = nullptr;
    }
    // The block captured this, and the panel is only referenced here, so it must not keep the
    // block.
    m_collaborators.panel.setBlock({});
}

AudioMonitorServiceManger::PressReceiver::PressReceiver(std::shared_ptr<Gate> gate, std::shared_ptr<VoicePress> press)
    : m_gate(std::move(gate))
    , m_press(std::move(press))
{
}

void AudioMonitorServiceManger::PressReceiver::backAudioIdentificationText(const QString &text, AsrResultType type)
{
    // Held through post(), so the controller can't be destroyed between the check and the
    // queueing. post() only queues, which keeps the wait short.
    const std::lock_guard gate(m_gate->mutex);
    if (m_gate->owner)
        m_gate->owner->post(m_press, text, type);
}

bool AudioMonitorServiceManger::engineNeedsNetwork() const
{
    return m_collaborators.language.getASRLanguageType() != SystemAsrEngine;
}

KeyFunctionNumber AudioMonitorServiceManger::keyType() const
{
    return m_press->keyType();
}

qint64 AudioMonitorServiceManger::pressType() const
{
    return m_press->pressType();
}

AudioAsrSuperService &AudioMonitorServiceManger::engineOf(qint64 asrEngineType) const
{
    // Every value but 0 selects the dictation engine. engineNeedsNetwork() makes the same test, so
    // the two must change together.
    return asrEngineType == SystemAsrEngine ? m_collaborators.systemAsr : m_collaborators.dictationAsr;
}

void AudioMonitorServiceManger::startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType)
{
    const qint64 engineType = m_collaborators.language.getASRLanguageType();
    AppLog("Voice session of function %d from key %lld on engine %lld", keyType, static_cast<long long>(pressType),
        static_cast<long long>(engineType));
    // From here holdsPanel() is false for the previous press: its late results change its own text
    // but no longer the panel. The target language is copied now, so a later change of the setting
    // doesn't affect this press.
    m_press = std::make_shared<VoicePress>(keyType, pressType, m_collaborators.session.mouseInfoItem()->deviceNum,
        m_collaborators.language.audioToLanguage());
    m_asrService = &engineOf(engineType);
    // Set before recognition begins, so that the first result already belongs to this press. The
    // receiver shares ownership of the press, which keeps it alive for results that arrive after
    // the next start.
    m_asrService->setDelagate(std::make_shared<PressReceiver>(m_gate, m_press));
    m_collaborators.panel.showWindow(
        keyType == KeyFunction::VoiceTranslation ? SpeechWindow::VoiceTranslation : SpeechWindow::VoiceInput, false);
    m_collaborators.recorder.beginRecord();
    m_asrService->beginAsrRecognition();
}

void AudioMonitorServiceManger::endSpeechRecognition(qint64 releaseCode)
{
    // Comes before the engine is told to end, because the routing of the final text compares
    // pressType() with AiKeyRelease: a press that ends with code 24 is then treated as the AI
    // key's, whatever code began it.
    m_press->release(releaseCode);
    AppLog("Voice session ends with key %lld", static_cast<long long>(releaseCode));
    // A voice translation in dialog mode keeps the panel open, since its translation is shown
    // there.
    if (m_press->keyType() != KeyFunction::VoiceTranslation || !m_collaborators.language.dialogMode())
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
void AudioMonitorServiceManger::post(std::shared_ptr<VoicePress> press, const QString &text, AsrResultType type)
{
    // A null press is resolved inside the queued call, so m_press is read on the main thread and
    // not on the engine's.
    QMetaObject::invokeMethod(
        &m_mainThread,
        [this, press = std::move(press), text, type] { showResult(press ? *press : *m_press, text, type); },
        Qt::QueuedConnection);
}

void AudioMonitorServiceManger::showResult(VoicePress &press, const QString &text, AsrResultType type)
{
    SpeechParsingManager &panel = m_collaborators.panel;
    switch (type) {
    case AsrResultType::ReplacePartialText:
        press.replaceLastPiece(text);
        if (holdsPanel(press))
            panel.setRplText(text);
        break;
    case AsrResultType::AppendConfirmedText:
        press.appendPiece(text);
        if (holdsPanel(press))
            panel.setRpdText(text);
        break;
    case AsrResultType::FinalResult:
        press.appendPiece(text);
        if (holdsPanel(press))
            panel.setRpdText(text);
        routeFinalResult(press);
        break;
    default:
        break;
    }
}

// What an earlier final of the press routed (one that ended a long utterance while the key
// was held) is not routed again.
void AudioMonitorServiceManger::routeFinalResult(VoicePress &press)
{
    // Read before takeUnroutedText(), which marks the text as routed. With finals "one" and then
    // "two", the first routes "one" and the second only "two"; an empty third one stops below,
    // except for a translation.
    const bool routedBefore = press.routedBefore();
    const QString text = press.takeUnroutedText();
    if (!holdsPanel(press))
        AppLog(
            "The final result of an earlier voice press, function %d from key %lld, comes after the next press began",
            press.keyType(), static_cast<long long>(press.pressType()));
    if (press.keyType() == KeyFunction::VoiceTranslation) {
        beginTranslators(press, text);
        return;
    }
    if (routedBefore && text.isEmpty())
        return;
    dealWithAsrResultWithasrResultType(press, text);
}

void AudioMonitorServiceManger::beginTranslators(const VoicePress &press, const QString &text)
{
    // The text argument is unused here, as the panel works from the source text it shows.
    if (holdsPanel(press)) {
        m_collaborators.panel.beginTranslators();
        return;
    }
    // Its panel has gone to the newer press: the translation is only pasted, as the panel
    // would paste it, and in dialog mode, where the panel would only show it, it is dropped.
    if (m_collaborators.language.dialogMode()) {
        AppLog("The translation of an earlier voice press is not shown: the panel shows the next press");
        return;
    }
    if (text.trimmed().isEmpty())
        return;
    TextActions &actions = m_collaborators.textActions;
    // The completion captures only the text actions, so it may run after the press or this
    // controller is gone.
    actions.requestTranslateText(
        text, QStringLiteral("auto"), press.toLanguage(), [&actions](const QString &result, bool translated) {
            if (translated)
                actions.copyAndPasteResult(result, false);
            else
                AppLog("The translation of an earlier voice press failed: %s", qUtf8Printable(result));
        });
}

void AudioMonitorServiceManger::dealWithAsrResultWithasrResultType(const VoicePress &press, const QString &text)
{
    // The order of the tests decides: a chat model released with code 24 goes to the chat even
    // when typing with Return is set, and that setting in turn wins over the AI key's own rule.
    switch (press.keyType()) {
    case KeyFunction::VoiceTyping: {
        const bool chatModel = std::ranges::find(ChatModels, press.deviceNum()) != ChatModels.end();
        if (chatModel && press.pressType() == AiKeyRelease)
            m_collaborators.requests.sendMessageBots(text);
        else if (m_collaborators.language.typingeEnter())
            paste(text, true);
        else if (press.pressType() != AiKeyRelease)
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
        // With a device model, Return needs a tab that carries the mark and this application in
        // front; tab is tested first because it may be null.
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
