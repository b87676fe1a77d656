/*
 * Turns the mouse's key codes into actions, chiefly voice sessions that begin on a press and end
 * on its release. pressEventHandle remaps the code for a few models, drops releases that belong to
 * refused presses, then dispatches: starts lead through startSession to beginAsr, releases to
 * endAsr, and clicks run the key's function or a model's special case. One session runs at a time:
 * m_hadStart marks it, m_sessionPress holds the code that opened it, and m_keyType the function
 * for the statistic. Losing the mouse ends the session as a release would.
 */
#include "keys/PressEventManager.h"
#include "base/util/SharedInstance.h"
#include "keys/KeyActionPerformer.h"
#include "platform/Workspace.h"

#include "base/prefs/LanguageManger.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/Scheduler.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "keys/AppWindows.h"
#include "keys/KeyFunctionTargets.h"
#include "keys/SystemPermissions.h"
#include "keys/UsageStatistics.h"
#include "keys/VoiceInput.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace
{

// Key codes of the key reports: a long press of the voice, AI, translate and M key starts
// and ends; the voice key of models that send press and release; the three clicks.
namespace KeyCode
{
constexpr qint64 VoiceLongStart = 21;
constexpr qint64 VoiceLongEnd = 22;
constexpr qint64 AiLongStart = 23;
constexpr qint64 AiLongEnd = 24;
constexpr qint64 TranslateLongStart = 25;
constexpr qint64 TranslateLongEnd = 26;
constexpr qint64 MLongStart = 27;
constexpr qint64 MLongEnd = 28;
constexpr qint64 VoicePress = 31;
constexpr qint64 VoiceRelease = 32;
constexpr qint64 AiClick = 41;
constexpr qint64 TranslateClick = 42;
constexpr qint64 MClick = 43;

// Every press code but the clicks' is followed by its release code.
constexpr qint64 releaseOf(qint64 press)
{
    // Relies on the numbering: releaseOf(21) is 22 and releaseOf(31) is 32. A new key whose codes
    // do not pair this way would upset the refused presses and mouseLost.
    return press + 1;
}

constexpr qint64 pressOf(qint64 release)
{
    return release - 1;
}
} // namespace KeyCode

// Models whose keys send other codes: their translate key acts as the voice key, their AI
// key as the M key, and their translate click does nothing.
constexpr std::array<qint64, 3> RemappingModels = { 265, 281, 295 };
// Looked up once per code, so results are not remapped again. On model 265 a held translate key
// sends 25 and 26, which become 21 and 22. 52 matches no case in pressEventHandle, so that click
// does nothing.
const QHash<qint64, qint64> RemappedCodes = {
    { 42, 52 },
    { 25, 21 },
    { 26, 22 },
    { 41, 43 },
    { 23, 27 },
    { 24, 28 },
};
// Models whose voice key must be held: a press and release only show how.
constexpr std::array<qint64, 3> HoldToTalkModels = { 292, 2162, 2163 };
constexpr std::array<qint64, 2> HoldToTranslateModels = { 2162, 2163 };
constexpr std::array<qint64, 3> CombinationAiKeyModels = { 22, 1058, 2147 };
constexpr qint64 VexaAiKeyModel = 2287;

const QString HoldToTalkHint = QStringLiteral("长按说话，松开将语言转录为文字");
const QString HoldToTranslateHint = QStringLiteral("长按说话，松开翻译成指定外语");
const QString NetworkError = QStringLiteral("网络异常");
const QString Processing = QStringLiteral("处理中...");
constexpr qint64 HintSeconds = 2;
constexpr double StartDebounceSeconds = 1.0;

template<typename Values>
bool isOneOf(qint64 value, const Values &values)
{
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// A braced list cannot be deduced by the template above, so such calls land here. The explicit
// template argument is needed: a plain isOneOf(value, values) would pick this overload again and
// recurse without end.
bool isOneOf(qint64 value, std::initializer_list<qint64> values)
{
    return isOneOf<std::initializer_list<qint64>>(value, values);
}

bool isPressCode(qint64 code)
{
    return isOneOf(code,
        { KeyCode::VoiceLongStart, KeyCode::AiLongStart, KeyCode::TranslateLongStart, KeyCode::MLongStart,
            KeyCode::VoicePress });
}

bool isReleaseCode(qint64 code)
{
    return isOneOf(code,
        { KeyCode::VoiceLongEnd, KeyCode::AiLongEnd, KeyCode::TranslateLongEnd, KeyCode::MLongEnd,
            KeyCode::VoiceRelease });
}

// Functions without an overlay of their own, VoiceTypingWithReturn among them, use the typing one.
SpeechOverlayMode overlayMode(KeyFunctionNumber function)
{
    switch (function) {
    case KeyFunction::VoiceSearch:
        return SpeechOverlay::VoiceSearch;
    case KeyFunction::VoiceTranslation:
        return SpeechOverlay::VoiceTranslation;
    default:
        return SpeechOverlay::VoiceTyping;
    }
}

QString statisticFunctionName(KeyFunctionNumber function)
{
    switch (function) {
    case KeyFunction::VoiceTyping:
        return QStringLiteral("语音打字");
    case KeyFunction::VoiceTranslation:
        return QStringLiteral("翻译打字");
    case KeyFunction::VoiceSearch:
        return QStringLiteral("语音搜索");
    case KeyFunction::VoiceTypingWithReturn:
        return QStringLiteral("语音打字提交");
    default:
        return QString();
    }
}

// Keeps the milliseconds as a fraction, which the debounce in beginAsr needs to compare gaps
// around one second.
double secondsSince1970()
{
    return Scheduler::shared().currentDateTime().toMSecsSinceEpoch() / 1000.0;
}

} // namespace

PressEventManager &PressEventManager::sharedPressEventManager()
{
    return SharedInstance<PressEventManager>::get();
}

PressEventManager::PressEventManager(const Collaborators &collaborators)
    : m_voice(collaborators.voice)
    , m_windows(collaborators.windows)
    , m_keyActions(collaborators.keyActions)
    , m_statistics(collaborators.statistics)
    , m_permissions(collaborators.permissions)
    , m_workspace(collaborators.workspace)
    , m_keys(collaborators.keys)
    , m_config(collaborators.config)
    , m_language(collaborators.language)
    , m_session(collaborators.session)
{
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::MouseLost),
        &m_observerContext, [this](const QVariant &) { mouseLost(); });
}

void PressEventManager::setIsBluetooth(bool isBluetooth)
{
    m_isBluetooth = isBluetooth;
}

void PressEventManager::pressEventHandle(qint64 code)
{
    // m_pressType is the code after remapping and decides the branch; the parameter stays as
    // received because startSpeechRecognition still needs it.
    m_pressType = isOneOf(deviceNum(), RemappingModels) ? RemappedCodes.value(code, code) : code;
    // A fresh press of a key wipes its earlier refusal. Otherwise, if that release was lost, the
    // release of this new press would be swallowed and its session would never end.
    if (isPressCode(m_pressType))
        m_refusedPresses.remove(m_pressType);
    else if (isReleaseOfRefusedPress())
        return;

    switch (m_pressType) {
    case KeyCode::VoiceLongStart:
    case KeyCode::AiLongStart:
    case KeyCode::TranslateLongStart:
        // The code as received: a remapped translate key keeps its own function.
        startSpeechRecognition(code);
        break;
    case KeyCode::VoiceLongEnd:
    case KeyCode::AiLongEnd:
    case KeyCode::TranslateLongEnd:
        endAsr();
        break;
    case KeyCode::MLongStart:
        mKeyLongStart();
        break;
    case KeyCode::MLongEnd:
        mKeyStop();
        break;
    case KeyCode::VoicePress:
        // On these models codes 31 and 32 start no session, so the release below must not end one
        // either: the user may be told how to hold the key, nothing more.
        if (isOneOf(deviceNum(), HoldToTalkModels))
            showHint(HoldToTalkHint);
        else
            startSpeechRecognition(code);
        break;
    case KeyCode::VoiceRelease:
        if (isOneOf(deviceNum(), HoldToTalkModels))
            showHint(HoldToTalkHint);
        else
            endAsr();
        break;
    case KeyCode::AiClick:
        if (isOneOf(deviceNum(), CombinationAiKeyModels))
            m_keyActions.simulateCombinationKeyEvent();
        else if (deviceNum() == VexaAiKeyModel)
            openApplicationAndBringToFront(KeyFunctionTargets::vexa());
        else
            aiShortAction();
        break;
    // The remapping models do not get here, as their 42 has already become 52; likewise their 41
    // arrives as an M click.
    case KeyCode::TranslateClick:
        if (isOneOf(deviceNum(), HoldToTranslateModels))
            showHint(HoldToTranslateHint);
        else
            transShortAction();
        break;
    case KeyCode::MClick:
        mKeyShort();
        break;
    default:
        break;
    }
}

// The release of a key whose start was refused because a session was running: ending
// "the" session here would cut off the key that is still held.
bool PressEventManager::isReleaseOfRefusedPress()
{
    // remove is true just when the press was in the set, so one refusal swallows one release.
    // Example: 21 is held, 23 is refused and remembered, 24 is dropped here, and 22 then ends the
    // session.
    if (!isReleaseCode(m_pressType) || !m_refusedPresses.remove(KeyCode::pressOf(m_pressType)))
        return false;
    AppLog("Release %lld of a refused press: the running voice session goes on", static_cast<long long>(m_pressType));
    return true;
}

// A gone mouse sends no release: end its session here, or every later start is refused.
// A press refused before is not held any more either.
void PressEventManager::mouseLost()
{
    m_refusedPresses.clear();
    if (!m_hadStart)
        return;
    AppLog("The mouse is gone: its voice session ends");
    // endAsr passes m_pressType on to the voice input, so it must look like the session's own
    // release: a session opened by 27 ends with 28.
    m_pressType = KeyCode::releaseOf(m_sessionPress);
    endAsr();
}

void PressEventManager::startSpeechRecognition(qint64 code)
{
    switch (code) {
    case KeyCode::VoiceLongStart:
        startSession(m_keys.voiceKeyLong());
        break;
    case KeyCode::AiLongStart:
        startSession(m_keys.aiKeyLong());
        break;
    case KeyCode::TranslateLongStart:
        startSession(m_keys.trKeyLong());
        break;
    case KeyCode::VoicePress:
        startSession(m_keys.voiceKeyShort());
        break;
    // Another code starts with the function m_keyType already holds.
    default:
        beginAsr();
        break;
    }
}

// A refused start leaves keyType to the running session, whose statistic names it.
void PressEventManager::startSession(KeyFunctionNumber function)
{
    // Checked before m_keyType is written; beginAsr checks again because startSpeechRecognition
    // can also reach it directly.
    if (m_hadStart) {
        refuseStart();
        return;
    }
    m_keyType = function;
    beginAsr();
}

// A second start code of the session's own key (repeated, or after a lost release) is not a
// refusal to remember: the next release of that key must end the session.
void PressEventManager::refuseStart()
{
    AppLog("已有1个语音引擎识别中，本个识别取消");
    if (m_pressType != m_sessionPress)
        m_refusedPresses.insert(m_pressType);
}

void PressEventManager::beginAsr()
{
    if (m_hadStart) {
        refuseStart();
        return;
    }
    const double now = secondsSince1970();
    // The window slides: a run of quick presses is dropped whole after its first.
    if (m_startTime > 0) {
        // With presses at 10.0, 10.6 and 11.2 seconds only the first passes, since each later gap
        // is 0.6; one at 12.3 starts again. A dropped press leaves m_hadStart false, so its
        // release takes the path without a session in endAsr.
        const double sincePrevious = now - m_startTime;
        m_startTime = now;
        if (sincePrevious < StartDebounceSeconds)
            return;
    }
    m_startTime = now;
    m_hadStart = true;
    // Kept for refuseStart, which must tell a repeat of this key from another key, and for
    // mouseLost, which derives the release from it.
    m_sessionPress = m_pressType;

    m_voice.showSpeechView(overlayMode(m_keyType));
    // An offline engine needs no network: only the others wait for it.
    m_sessionNeedsNetwork = m_voice.engineNeedsNetwork();
    if (!m_sessionNeedsNetwork || isNetworkReachable()) {
        m_voice.startSpeechRecognition(m_keyType, m_pressType);
        m_startTimeStr = rv_getCurrentDateString();
        AppLog("开始时间==%s", qUtf8Printable(m_startTimeStr));
    } else {
        // The session stays marked as started until the release closes the overlay.
        m_voice.setTipText(m_language.codeName(NetworkError));
    }
}

void PressEventManager::endAsr()
{
    // A running session is judged by the need noted at its start, so switching engines while the
    // key is held does not change how it ends. Without a session the present engine decides.
    const bool needsNetwork = m_hadStart ? m_sessionNeedsNetwork : m_voice.engineNeedsNetwork();
    // This path returns early: the overlay closes without the processing text, and neither
    // endSpeechRecognition nor the statistic is reached.
    if (needsNetwork && !isNetworkReachable()) {
        m_hadStart = false;
        m_voice.dismissSpeechView();
        return;
    }
    if (m_hadStart) {
        // Only a real session shows the processing text; a release without one just closes the
        // overlay.
        m_voice.dismissWithFinishString(localizedString(Processing));
        m_hadStart = false;
    } else {
        m_voice.dismissSpeechView();
    }
    m_voice.endSpeechRecognition(m_pressType);
    functionStatistics();
}

void PressEventManager::aiShortAction()
{
    oneClickOperation(m_keys.aiKeyShort());
}

void PressEventManager::transShortAction()
{
    oneClickOperation(m_keys.trKeyShort());
}

void PressEventManager::mKeyShort()
{
    oneClickOperation(m_keys.mKeyShort());
}

void PressEventManager::mKeyLongStart()
{
    // With isKeyShortClick on, holding the M key has its own function, mKeyLong. With it off, the
    // hold uses the click's function, so mKeyShort is read both here and in mKeyStop.
    if (m_config.isKeyShortClick()) {
        startSession(m_keys.mKeyLong());
        return;
    }
    const KeyFunctionNumber function = m_keys.mKeyShort();
    switch (function) {
    case KeyFunction::VoiceTyping:
    case KeyFunction::VoiceTranslation:
    case KeyFunction::VoiceSearch:
        startSession(function);
        break;
    case KeyFunction::ScreenCapture:
        m_keyType = function;
        transAction();
        break;
    // Other functions are only noted at the press; mKeyStop carries them out at the release.
    default:
        m_keyType = function;
        break;
    }
}

void PressEventManager::mKeyStop()
{
    if (m_config.isKeyShortClick()) {
        endAsr();
        return;
    }
    const KeyFunctionNumber function = m_keys.mKeyShort();
    // For a voice function this is the release of the session mKeyLongStart began: with
    // VoiceTyping assigned, 27 starts it and 28 arrives here and ends in endAsr. Voice functions
    // are absent from the list below because endAsr does its own reporting.
    oneClickOperation(function);
    // Instant functions count too, with no duration.
    if (isOneOf(function,
            { KeyFunction::Return, KeyFunction::Back, KeyFunction::SearchHomePage, KeyFunction::SwitchApplication,
                KeyFunction::OpenWebAddress })) {
        m_startTimeStr = rv_getCurrentDateString();
        functionStatistics();
    }
}

void PressEventManager::oneClickOperation(KeyFunctionNumber number)
{
    switch (number) {
    // An unassigned key behaves as the capture key.
    case KeyFunction::Unassigned:
    case KeyFunction::ScreenCapture:
        transAction();
        break;
    // These end speech and never start it, since this method runs on a click or on the M key's
    // release; starting belongs to the press codes.
    case KeyFunction::VoiceTyping:
    case KeyFunction::VoiceTranslation:
    case KeyFunction::VoiceSearch:
        endAsr();
        break;
    case KeyFunction::Return:
        m_keyActions.sendEnterWithKeyBoard();
        break;
    case KeyFunction::Back:
        m_keyActions.performActionBasedOnActiveApp();
        break;
    case KeyFunction::ShowDesktop:
        m_keyActions.backHome();
        break;
    case KeyFunction::SearchHomePage:
        openSearchHomePage();
        break;
    case KeyFunction::SwitchApplication:
        m_keyActions.sendWindowTabWithKeyBoard();
        break;
    case KeyFunction::OpenWebAddress:
        openWebAddress();
        break;
    case KeyFunction::OpenMainWindow:
        // Posted as a notification because this class holds no reference to the main window's
        // content.
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::OpenApp));
        break;
    case KeyFunction::LockScreen:
        m_keyActions.lockScreeen();
        break;
    case KeyFunction::CloseMainWindow:
        m_windows.closeMainWindow();
        break;
    case KeyFunction::Calculator:
        openApplicationAndBringToFront(KeyFunctionTargets::calculator());
        break;
    case KeyFunction::Terminal:
        openApplicationAndBringToFront(KeyFunctionTargets::terminal());
        break;
    case KeyFunction::OpenChosenFile:
        m_voice.openFile();
        break;
    default:
        break;
    }
}

void PressEventManager::transAction()
{
    // The capture opens all the same: the page only explains how to allow it.
    if (!m_permissions.checkSystemPermission(SystemPermissions::ScreenRecording))
        m_permissions.openAuthWebView();
    m_windows.showScreenRegionSelector();
}

void PressEventManager::functionStatistics()
{
    const QString end = rv_getCurrentDateString();
    // Works from the two texts, so m_startTimeStr must keep the format of rv_getCurrentDateString.
    const double duration = timeIntervalBetweenTimeString(m_startTimeStr, end);
    m_statistics.deviceStatisticWtihState(UsageStatistics::FunctionEvent,
        {
            { QStringLiteral("pavex_stat_function"), statisticFunctionName(m_keyType) },
            { QStringLiteral("pavex_data_start"), m_startTimeStr.isNull() ? QStringLiteral("00") : m_startTimeStr },
            { QStringLiteral("pavex_data_end"), end },
            { QStringLiteral("pavex_data_duration"), duration },
        });
}

qint64 PressEventManager::deviceNum() const
{
    // Read anew at each call, so a change of mouse model applies from the next key code.
    return m_session.mouseInfoItem()->deviceNum;
}

bool PressEventManager::isNetworkReachable() const
{
    // Zero and negative states both count as no network.
    return m_session.netStatus() > 0;
}

QString PressEventManager::localizedString(const QString &chinese) const
{
    return NepLocalizedString::nepAppLocalizedString(chinese, m_language, LocalizedStringTables::shared());
}

void PressEventManager::showHint(const QString &chinese)
{
    m_windows.showText(localizedString(chinese), HintSeconds);
}

void PressEventManager::openSearchHomePage()
{
    m_workspace.openURL(m_config.mKeyGoogleEngine() ? KeyFunctionTargets::googleHomePage()
                                                    : KeyFunctionTargets::defaultSearchEngineHomePage());
}

void PressEventManager::openWebAddress()
{
    QString address = m_config.getButtonsConfigs().isEmpty() ? m_keys.openUrl() : m_keys.mKey_searchEngine();
    if (address.isEmpty())
        return;
    // Only web addresses open: anything else becomes a host name under https.
    if (!address.startsWith(QLatin1String("https://")) && !address.startsWith(QLatin1String("http://")))
        address = QStringLiteral("https://%1").arg(address);
    const QUrl url(address);
    if (!url.isValid()) {
        AppLog("The web address of the key is not valid");
        return;
    }
    m_workspace.openURL(url);
}

void PressEventManager::openApplicationAndBringToFront(const QString &application)
{
    QString error;
    // A failed launch is only logged, and the key press has no other effect.
    if (!m_workspace.launchApplication(application, error))
        AppLog("Failed to launch application: %s", qUtf8Printable(error));
}
