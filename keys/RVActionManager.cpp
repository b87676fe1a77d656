/*
 * Turns key and voice results into effects by passing each one to a collaborator. Keystrokes leave
 * by one of two routes, posted through the keyboard manager or sent by the mouse through its
 * frames, and pasted text passes over the clipboard first. Translation is asynchronous: the
 * relay's reply is reduced to one text and a flag before the caller's completion runs. The
 * collaborators are held by reference and must outlive the manager.
 */
#include "keys/RVActionManager.h"
#include "base/util/SharedInstance.h"
#include "keys/VoiceCommandMatcher.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include "base/net/ApiReply.h"
#include "base/net/UrlRedaction.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/Scheduler.h"
#include "device/input/MacKeyCode.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/protocol/SendDataManage.h"
#include "keys/TranslationRelay.h"

#include <QJsonArray>

namespace
{

constexpr qint32 ApplicationPastes = 1;

// The "translatedText" texts of datas.data.translations, in order, joined without a
// separator; an empty list is the empty text. None when there is no list, or no entry
// carries a text. Parts of the wrong kind read as absent.
std::optional<QString> translatedText(const QJsonObject &reply)
{
    const QJsonValue list = reply.value(QStringLiteral("datas"))
                                .toObject()
                                .value(QStringLiteral("data"))
                                .toObject()
                                .value(QStringLiteral("translations"));
    const QJsonArray translations = list.toArray();
    // toArray() also gives an empty array for a value that is no array, so isArray() is what tells
    // an empty list from a missing one.
    if (list.isArray() && translations.isEmpty())
        return QString();
    // Stays unset until an entry has a string: "Hel", 5, "lo" gives "Hello", a lone 5 gives none,
    // and a lone "" gives the empty text.
    std::optional<QString> result;
    for (const QJsonValue &entry : translations) {
        const QJsonValue text = entry.toObject().value(QStringLiteral("translatedText"));
        if (text.isString())
            result = result.value_or(QString()) + text.toString();
    }
    return result;
}

bool isWebAddress(const QUrl &url)
{
    // QUrl lower-cases the scheme, so "HTTPS" passes too; a text without a scheme is refused.
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

RVActionManager &RVActionManager::sharedRVActionManager()
{
    return SharedInstance<RVActionManager>::get();
}

RVActionManager::RVActionManager(Collaborators collaborators)
    : m_collaborators(std::move(collaborators))
{
}

void RVActionManager::copyAndPasteResult(const QString &text, bool isEnter)
{
    // Returning before clearContents() leaves the user's clipboard as it was.
    if (text.isEmpty()) {
        AppLog("内容为空");
        return;
    }
    m_collaborators.pasteboard.clearContents();
    AppLog("复制的字符串：%s", qUtf8Printable(logExcerpt(text)));
    // After a failed write neither the paste nor Return is sent, so the front application never
    // gets other clipboard content.
    if (!m_collaborators.pasteboard.writeString(text)) {
        AppLog("复制到粘贴板失败！");
        return;
    }
    // outMode is asked at each paste, so a changed setting applies to the next one. It must hold a
    // function: calling an empty one throws.
    if (m_collaborators.outMode() == ApplicationPastes) {
        AppLog("系统粘贴指令");
        m_collaborators.keyboard.postKeyboardEvent(MacKeyCode::V, MacKeyFlag::Command, true);
    } else {
        m_collaborators.frames.sendControlV();
    }
    // Return goes through the keyboard manager even when the mouse did the pasting. m_lifetime as
    // context makes capturing this sound.
    if (isEnter)
        Scheduler::shared().after(ReturnDelayMs, &m_lifetime, [this] { sendEnterWithKeyBoard(); });
}

void RVActionManager::requestTranslateText(
    const QString &text, const QString &fromLanguage, const QString &toLanguage, TranslationCompletion success)
{
    if (text.isEmpty()) {
        AppLog("文本翻译text不能为空：%s", qUtf8Printable(text));
        return;
    }
    AppLog("语言code == %s", qUtf8Printable(toLanguage));
    // Both relay callbacks need the one completion, so they share it instead of each holding a
    // copy.
    auto completion = std::make_shared<TranslationCompletion>(std::move(success));
    // Also called from the success handler for a reply without a translation. The completion may
    // be null.
    const auto failed = [completion](const HttpError &error) {
        AppLog("文本翻译失败 %s", qUtf8Printable(error.description));
        if (*completion)
            (*completion)(error.description, false);
    };
    m_collaborators.translationRelay.httpGoogleTranslateRequestWithQ(
        text, fromLanguage, toLanguage,
        [completion, failed](const QJsonObject &reply) {
            // With a zero code the text comes from the translations, otherwise from "resp_msg".
            // The variant turns a numeric message such as 404 into "404" and a missing one into an
            // empty text, so only a zero-code reply can leave result unset.
            const bool translated = ApiReply::isZero(reply, QStringLiteral("resp_code"));
            const std::optional<QString> result
                = translated ? translatedText(reply) : reply.value(QStringLiteral("resp_msg")).toVariant().toString();
            // A success that carries no text has failed as surely as a refused request.
            if (!result) {
                failed(HttpError(HttpError::Kind::UnexpectedJson, QStringLiteral("The reply holds no translation")));
                return;
            }
            AppLog("文本翻译结果 %s", qUtf8Printable(logExcerpt(*result)));
            if (*completion)
                (*completion)(*result, translated);
        },
        failed);
}

void RVActionManager::requestMatchingCmd(const QString &text)
{
    if (!text.isEmpty())
        m_collaborators.voiceCommands.requestMatchingCmd(text);
}

void RVActionManager::sendEnterWithKeyBoard()
{
    m_collaborators.keyboard.postKeyboardEvent(MacKeyCode::Return, true);
}

void RVActionManager::sendWindowTabWithKeyBoard()
{
    simulateCommandTab();
}

void RVActionManager::simulateCommandTab()
{
    m_collaborators.keyboard.switchWindow();
}

void RVActionManager::sendDelWithKeyBoard()
{
    m_collaborators.keyboard.postKeyboardEvent(MacKeyCode::Delete, true);
}

void RVActionManager::sendLockScreeenKeyBoard()
{
    m_collaborators.keyboard.postKeyboardEvent(MacKeyCode::Q, MacKeyFlag::Control | MacKeyFlag::Command, true);
}

void RVActionManager::sendEnterWithModeIsBlueTooth(bool)
{
    // The flag is ignored: the same call serves both links.
    m_collaborators.frames.sendEnter();
}

void RVActionManager::sendDelWithModeIsBlueTooth(bool)
{
    m_collaborators.frames.sendDel();
}

void RVActionManager::changeDpi()
{
    // Only announces the change; the work is left to the observers of the notification.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::HadMKeyDpiChange));
}

void RVActionManager::searchButtonShortClickAction()
{
    const QString address = m_collaborators.session.mouseInfoItem()->productURL;
    if (address.isEmpty()) {
        AppLog("打开App主页");
        return;
    }
    // Logged before the check, so a refused address shows up in the log as well.
    AppLog("打开网址：%s", qUtf8Printable(withoutUrlSecrets(address)));
    // The address comes with the mouse: only a web page is handed to the desktop.
    const QUrl url(address);
    if (!isWebAddress(url)) {
        AppLog("Not a web address: not opened");
        return;
    }
    m_collaborators.workspace.openURL(url);
}
