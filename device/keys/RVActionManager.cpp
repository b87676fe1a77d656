/*
 * Pastes text, requests translations, types single keys and opens the web page of the mouse. The
 * accessors for the pasteboard, workspace, keyboard, frames and session prefer an injected object
 * and otherwise look up the application's own at each use. Keys leave by one of two routes, the
 * keyboard manager or the frames of SendDataManage, and copyAndPasteResult picks between them by
 * the out mode. A translation, a refusal and a network error all reach the caller as text through
 * the same completion.
 */
#include "device/keys/RVActionManager.h"

#include "app/net/ApiReply.h"
#include "app/net/UrlRedaction.h"
#include "app/prefs/LanguageManger.h"
#include "app/session/RVUserInfoData.h"
#include "app/util/AppLog.h"
#include "app/util/InjectedOrDefault.h"
#include "app/util/NotificationCenter.h"
#include "app/util/NotificationNames.h"
#include "app/util/Scheduler.h"
#include "device/input/MacKeyCode.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/keys/SharedVoiceCommandMatcher.h"
#include "device/keys/TranslationRelay.h"
#include "device/protocol/SendDataManage.h"
#include "platform/PlatformServices.h"

#include <QJsonArray>

namespace
{

// The out mode in which the paste is typed through the keyboard manager; every other value sends
// it as a frame.
constexpr qint32 ApplicationPastes = 1;

// "resp_code" 0: every "translatedText" of datas.data.translations, in order, joined
// without a separator; otherwise the relay's "resp_msg". Parts of the wrong kind read as
// absent.
QString translationResult(const QJsonObject &reply)
{
    // A refused request yields its message as the result. toVariant also turns a numeric message
    // into text, where QJsonValue::toString would give an empty string.
    if (!ApiReply::isZero(reply, QStringLiteral("resp_code")))
        return reply.value(QStringLiteral("resp_msg")).toVariant().toString();
    const QJsonArray translations = reply.value(QStringLiteral("datas"))
                                        .toObject()
                                        .value(QStringLiteral("data"))
                                        .toObject()
                                        .value(QStringLiteral("translations"))
                                        .toArray();
    // Stays empty when the reply holds no translations, and the completion is still called with
    // it.
    QString result;
    for (const QJsonValue &entry : translations)
        result += entry.toObject().value(QStringLiteral("translatedText")).toString();
    return result;
}

bool isWebAddress(const QUrl &url)
{
    // QUrl lower-cases the scheme while parsing, so "HTTPS" passes too. An address written without
    // a scheme fails.
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

RVActionManager &RVActionManager::sharedRVActionManager()
{
    // Built on the first call, with nothing injected.
    static RVActionManager shared;
    return shared;
}

RVActionManager::RVActionManager()
    : RVActionManager(Collaborators {})
{
}

RVActionManager::RVActionManager(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

platform::Pasteboard &RVActionManager::pasteboard() const
{
    // The platform services are looked up on each call, so they must exist when an action runs,
    // not when this manager is built.
    return m_collaborators.pasteboard ? *m_collaborators.pasteboard : *platform::services().pasteboard;
}

platform::Workspace &RVActionManager::workspace() const
{
    return m_collaborators.workspace ? *m_collaborators.workspace : *platform::services().workspace;
}

RVKeyboardEventManager &RVActionManager::keyboard() const
{
    return m_collaborators.keyboard ? *m_collaborators.keyboard
                                    : RVKeyboardEventManager::sharedRVKeyboardEventManager();
}

SendDataManage &RVActionManager::frames() const
{
    return m_collaborators.frames ? *m_collaborators.frames : SendDataManage::sharedManager();
}

RVUserInfoData &RVActionManager::session() const
{
    return m_collaborators.session ? *m_collaborators.session : RVUserInfoData::sharedRVUserInfoData();
}

TranslationRelay &RVActionManager::translationRelay() const
{
    return injectedOrDefault<TranslationRelay, NullTranslationRelay>(m_collaborators.translationRelay);
}

VoiceCommandMatcher &RVActionManager::voiceCommands() const
{
    return injectedOrDefault<VoiceCommandMatcher, SharedVoiceCommandMatcher>(m_collaborators.voiceCommands);
}

// Asked anew for each paste, so a changed mode applies from the next one.
qint32 RVActionManager::outMode() const
{
    if (m_collaborators.outMode)
        return m_collaborators.outMode();
    return LanguageManger::sharedLanguageManger().outMode();
}

void RVActionManager::copyAndPasteResult(const QString &text, bool isEnter)
{
    // Leaving before the pasteboard is cleared keeps the user's contents when there is nothing to
    // paste.
    if (text.isEmpty()) {
        AppLog("内容为空");
        return;
    }
    pasteboard().clearContents();
    AppLog("复制的字符串：%s", qUtf8Printable(text));
    // Without the text on the pasteboard neither the paste nor the Return may follow, or the
    // application in front would receive something else.
    if (!pasteboard().writeString(text)) {
        AppLog("复制到粘贴板失败！");
        return;
    }
    if (outMode() == ApplicationPastes) {
        AppLog("系统粘贴指令");
        // The keyboard manager turns Command+V into Control+V and types the whole press. A call
        // with false would type nothing.
        keyboard().postKeyboardEvent(MacKeyCode::V, MacKeyFlag::Command, true);
    } else {
        frames().sendControlV();
    }
    // The paste has only been requested at this point, so Return waits to let it arrive first. It
    // goes through the keyboard manager in every out mode.
    if (isEnter)
        Scheduler::shared().after(ReturnDelayMs, &m_lifetime, [this] { sendEnterWithKeyBoard(); });
}

void RVActionManager::requestTranslateText(
    const QString &text, const QString &fromLanguage, const QString &toLanguage, TranslationCompletion success)
{
    // The completion is not called for an empty text, so a caller must not wait for it in that
    // case.
    if (text.isEmpty()) {
        AppLog("文本翻译text不能为空：%s", qUtf8Printable(text));
        return;
    }
    AppLog("语言code == %s", qUtf8Printable(toLanguage));
    // Both callbacks need the one completion. Sharing it avoids a second copy and keeps it alive
    // for as long as either callback exists.
    auto completion = std::make_shared<TranslationCompletion>(std::move(success));
    translationRelay().httpGoogleTranslateRequestWithQ(
        text, fromLanguage, toLanguage,
        [completion](const QJsonObject &reply) {
            const QString result = translationResult(reply);
            AppLog("文本翻译结果 %s", qUtf8Printable(result));
            // A caller may pass no completion, and calling an empty std::function would throw.
            if (*completion)
                (*completion)(result);
        },
        [completion](const HttpError &error) {
            AppLog("文本翻译失败 %s", qUtf8Printable(error.description));
            if (*completion)
                (*completion)(error.description);
        });
}

void RVActionManager::requestMatchingCmd(const QString &text)
{
    if (!text.isEmpty())
        voiceCommands().requestMatchingCmd(text);
}

void RVActionManager::sendEnterWithKeyBoard()
{
    keyboard().postKeyboardEvent(MacKeyCode::Return, true);
}

// Ends in the keyboard manager's switchWindow, which types Alt+Tab.
void RVActionManager::sendWindowTabWithKeyBoard()
{
    simulateCommandTab();
}

void RVActionManager::simulateCommandTab()
{
    keyboard().switchWindow();
}

void RVActionManager::sendDelWithKeyBoard()
{
    keyboard().postKeyboardEvent(MacKeyCode::Delete, true);
}

void RVActionManager::sendLockScreeenKeyBoard()
{
    // postKeyboardEvent recognises this combination and locks the session instead of typing a q.
    keyboard().postKeyboardEvent(MacKeyCode::Q, MacKeyFlag::Control | MacKeyFlag::Command, true);
}

void RVActionManager::sendEnterWithModeIsBlueTooth(bool)
{
    // Return leaves as a frame whatever the argument says, unlike sendEnterWithKeyBoard, which
    // types it here.
    frames().sendEnter();
}

void RVActionManager::sendDelWithModeIsBlueTooth(bool)
{
    frames().sendDel();
}

void RVActionManager::changeDpi()
{
    // Changes nothing itself: the work is left to whoever observes the notification.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::HadMKeyDpiChange));
}

void RVActionManager::searchButtonShortClickAction()
{
    const QString address = session().mouseInfoItem()->productURL;
    if (address.isEmpty()) {
        AppLog("打开App主页");
        return;
    }
    // The log gets the address as withoutUrlSecrets returns it, while the full address is what is
    // opened below.
    AppLog("打开网址：%s", qUtf8Printable(withoutUrlSecrets(address)));
    // The address comes with the mouse: only a web page is handed to the desktop.
    const QUrl url(address);
    if (!isWebAddress(url)) {
        AppLog("Not a web address: not opened");
        return;
    }
    workspace().openURL(url);
}
