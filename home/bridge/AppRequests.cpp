/*
 * Serves the pages' "app/" requests. registerOn binds each request name to a lambda on the bridge
 * router, in two kinds: an answering handler returns its JSON value within the call, an acting
 * handler does its work and sends no answer. Methods that take a request get its whole text and
 * split it with paramsOf; the others ignore it. The object caches no settings: lists and states
 * are read from the neighbours when a request arrives, and changes are written straight to them.
 */
#include "home/bridge/AppRequests.h"

#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/SaveFileCommit.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NumberText.h"
#include "device/config/DeviceConfigManger.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/RequestParams.h"
#include "home/web/HomeWebProfile.h"
#include "platform/FileDialogs.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"
#include "ui/SendEmailManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>

namespace
{

using Answer = std::function<void(const QJsonValue &)>;

// The list numbers getLanguageDicListWith is asked for; getLanguageDicList passes 0 when the
// request names neither "asr" nor "trans".
const int AsrList = 2;
const int TransToList = 3;
const int TransFromList = 4;

// A missing or non-text "request" gives an empty text, so a handler then finds no parameters
// instead of failing.
QString requestOf(const QJsonObject &body)
{
    return body.value(QLatin1String("request")).toString();
}

// Passes no lookup for type texts, unlike ApplicationManager::getParamsWithUrlString, which hands
// in the language's codeName.
RequestParams::Params paramsOf(const QString &request)
{
    return RequestParams::parse(request, {});
}

// The pages percent-encode the mail's texts, so "&", "=" and any script arrive whole.
QString decoded(const RequestParams::Params &params, const QString &name)
{
    // Decoding must follow the split into parameters: "a%26b" turns into "a&b" only here, when its
    // "&" can no longer end the value. A missing parameter gives an empty text.
    return QUrl::fromPercentEncoding(params.value(name).toUtf8());
}

// The reason when the file could not be written; the file that was there stays as it was.
std::optional<QString> writeAtomically(const QString &path, const QByteArray &data)
{
    // QSaveFile collects the data in a temporary file and replaces the target only on commit, so
    // leaving early on an error keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    return SaveFileCommit::write(file, data);
}

} // namespace

// The move takes over the texts and the localized function; the reference members still refer to
// the caller's objects, which must therefore outlive this one.
AppRequests::AppRequests(Neighbours neighbours)
    : m_neighbours(std::move(neighbours))
{
}

QJsonArray AppRequests::getTransFromLanguageDicList() const
{
    return m_neighbours.language.getLanguageDicListWith(TransFromList);
}

// Each url is the scheme, the configured host and a path that ends in the engine's query key and
// "=", so a search text can be appended directly.
QJsonArray AppRequests::getSearchEngineList() const
{
    const LanguageManger &language = m_neighbours.language;
    const auto entry = [this](const QString &name, const char *engine, const char *path) {
        return QJsonObject { { QStringLiteral("name"), name },
            { QStringLiteral("url"), QStringLiteral("https://") + host(engine) + QLatin1String(path) } };
    };
    return {
        entry(language.getTransLanguage(QStringLiteral("百度")), "baidu", "/s?wd="),
        entry(language.getTransLanguage(QStringLiteral("谷歌")), "google", "/search?q="),
        entry(language.getTransLanguage(QStringLiteral("雅虎")), "yahoo", "/search?p="),
        entry(QStringLiteral("Yandex"), "yandex", "/search/?text="),
    };
}

// Here url is the bare host, without the scheme and query path that getSearchEngineList adds, so
// the two lists are not interchangeable.
QJsonArray AppRequests::getMkeySearchEngineList() const
{
    const LanguageManger &language = m_neighbours.language;
    const auto entry = [this, &language](const char *name, const char *engine) {
        return QJsonObject { { QStringLiteral("name"), language.getTransLanguage(QString::fromUtf8(name)) },
            { QStringLiteral("url"), host(engine) } };
    };
    return { entry("百度", "baidu"), entry("谷歌", "google"), entry("雅虎", "yahoo"), entry("必应", "bing") };
}

// Only the label is translated. The value is the text "0" or "1", not a number, and stays the same
// in each interface language.
QJsonArray AppRequests::getOutputMode() const
{
    const LanguageManger &language = m_neighbours.language;
    return {
        QJsonObject { { QStringLiteral("label"), language.getTransLanguage(QStringLiteral("兼容模式")) },
            { QStringLiteral("value"), QStringLiteral("0") } },
        QJsonObject { { QStringLiteral("label"), language.getTransLanguage(QStringLiteral("浮窗模式")) },
            { QStringLiteral("value"), QStringLiteral("1") } },
    };
}

// The region is cast because QJsonValue has no constructor for an unsigned 64-bit number.
// isHiddenUpdate and isHiddenLogs are fixed, the first a boolean and the second a number, and do
// not depend on any setting.
QJsonObject AppRequests::getAppSetting() const
{
    const LanguageManger &language = m_neighbours.language;
    return {
        { QStringLiteral("areaFlag"), qint64(language.regionIndex()) },
        { QStringLiteral("isAutoStart"), language.bootUpSwitch() },
        { QStringLiteral("version"), m_neighbours.version },
        { QStringLiteral("language"), language.readWebLanguageCode() },
        { QStringLiteral("langList"), QJsonArray::fromVariantList(language.uiLanguageList()) },
        { QStringLiteral("isHiddenUpdate"), true },
        { QStringLiteral("isHiddenLogs"), 0 },
        { QStringLiteral("cachePath"), m_neighbours.documentsPath },
    };
}

QJsonObject AppRequests::getQrCode() const
{
    return { { QStringLiteral("qrCode"), m_neighbours.config.getServiceImageBase64Str() } };
}

// The "isOpen" keys are the same ones openSystemAuthority looks for, so a page can send back the
// key of a permission to open its settings. Keep both sets of names in step.
QJsonObject AppRequests::settingSystemAuthority() const
{
    RVAuthorizeManager &authorize = m_neighbours.authorize;
    return {
        { QStringLiteral("isOpenBle"), authorize.checkSystemPermission(RVAuthorizeManager::Bluetooth) },
        { QStringLiteral("isOpenMic"), authorize.checkSystemPermission(RVAuthorizeManager::Microphone) },
        { QStringLiteral("isOpenSpe"), authorize.checkSystemPermission(RVAuthorizeManager::SpeechRecognition) },
        { QStringLiteral("isOpenAcc"), authorize.checkSystemPermission(RVAuthorizeManager::Accessibility) },
        { QStringLiteral("isOpenSen"), authorize.checkSystemPermission(RVAuthorizeManager::ScreenRecording) },
        { QStringLiteral("desc"), QString() },
    };
}

// Not a pure read: a "from" parameter changes the stored audio language, even when its value is
// empty. With "type=trans&from=x" the code x is stored first and then list 3 is returned.
QJsonArray AppRequests::getLanguageDicList(const QString &request)
{
    const RequestParams::Params params = paramsOf(request);
    const QString type = params.value(QStringLiteral("type"));
    const int list = type == QLatin1String("asr") ? AsrList : type == QLatin1String("trans") ? TransToList : 0;
    // Stored before the list is fetched, so that a list depending on the audio language would
    // already reflect it.
    if (params.contains(QStringLiteral("from")))
        m_neighbours.language.setAudioLanguage(params.value(QStringLiteral("from")));
    return m_neighbours.language.getLanguageDicListWith(list);
}

// Each parameter is handled on its own and a missing one leaves its setting alone, so one request
// may change a single setting or several. They are applied in the order of the code, not of the
// request.
void AppRequests::setAppSettings(const QString &request)
{
    const RequestParams::Params params = paramsOf(request);
    LanguageManger &language = m_neighbours.language;
    if (params.contains(QStringLiteral("lang"))) {
        const QString code = params.value(QStringLiteral("lang"));
        // The code comes from the page, so it is checked against the offered languages before it
        // is stored. The notification follows the store, so that observers reading the language
        // find the new one.
        if (isOfferedLanguage(code)) {
            language.setUiLanguageCode(code);
            m_neighbours.notifications.post(QStringLiteral("RefreshLanguageNotification"));
        } else {
            AppLog("An interface language no list offers was ignored: %s", qUtf8Printable(code));
        }
    }
    const QString autoStart = params.value(QStringLiteral("autoStart"));
    // Only the exact texts "true" and "false" count. A missing parameter reads as an empty text
    // and so changes neither the stored switch nor the login item.
    if (autoStart == QLatin1String("true") || autoStart == QLatin1String("false")) {
        language.setBootUpSwitch(autoStart == QLatin1String("true"));
        // The login item is given the switch as read back from the preferences, so it follows the
        // stored value and not the request's text.
        if (m_neighbours.loginItem.setEnabled(language.bootUpSwitch()) == platform::LoginItem::Result::Failed)
            AppLog("SMLoginItemSetEnabled failed!");
    }
    // The presence of the key is enough; its value is not read.
    if (params.contains(QStringLiteral("cleanCache")))
        clearnCachAlet();
    // A value from which no integer can be read selects region 0.
    if (params.contains(QStringLiteral("areaFlag")))
        language.setRegionIndex(quint64(leadingInteger(params.value(QStringLiteral("areaFlag"))).value_or(0)));
}

void AppRequests::clearnCachAlet()
{
    m_neighbours.webProfile.clearWebsiteData();
    AppLog("cache cleared successfully");
}

// Reads the log before the dialog opens, so the saved copy shows the log as it was at the request,
// whatever is logged while the user chooses. A log that can't be opened gives empty data.
void AppRequests::exportLogs()
{
    const QString logPath = m_neighbours.session.logFilepath();
    QFile log(logPath);
    const QByteArray data = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    platform::FileDialogRequest dialog;
    dialog.suggestedName = QFileInfo(logPath).fileName();
    dialog.nameFilters = QStringList { QStringLiteral("Log (*.log)") };
    dialog.defaultSuffix = QStringLiteral("log");
    dialog.parent = m_neighbours.mainWindow.mainWindow();
    RVToastManager &toast = m_neighbours.toast;
    const QString failed = m_neighbours.localized(QStringLiteral("文件保存失败"));
    // The callback may run after this method has returned, so it owns copies of the data and the
    // failure text. The toast is held by reference and must still exist then.
    m_neighbours.fileDialogs.chooseSavePath(dialog, [data, &toast, failed](std::optional<QString> path) {
        // Without a chosen path there is nothing to save, and no message is shown.
        if (!path)
            return;
        // A returned text is the error. Its details go to the log, while the user sees the general
        // localized message; a successful save shows nothing.
        if (const std::optional<QString> error = writeAtomically(*path, data)) {
            AppLog("The log could not be saved: %s", qUtf8Printable(*error));
            toast.showText(failed);
        }
    });
}

// Chooses the settings pane by which permission key is present; the key's value doesn't matter.
void AppRequests::openSystemAuthority(const QString &request)
{
    const RequestParams::Params params = paramsOf(request);
    // Passed on unchanged when the request has none of the known keys.
    quint64 index = 5;
    const std::pair<const char *, quint64> names[] = {
        { "isOpenMic", RVAuthorizeManager::Microphone },
        { "isOpenBle", RVAuthorizeManager::Bluetooth },
        { "isOpenSpe", RVAuthorizeManager::SpeechRecognition },
        { "isOpenAcc", RVAuthorizeManager::Accessibility },
        { "isOpenSen", RVAuthorizeManager::ScreenRecording },
    };
    // The loop doesn't stop at a match, so the last match in table order wins:
    // "isOpenSen=1&isOpenMic=1" opens the ScreenRecording pane, wherever the keys stand in the
    // request.
    for (const auto &[name, pane] : names) {
        if (params.contains(QLatin1String(name)))
            index = pane;
    }
    m_neighbours.authorize.openSystemAuthority(index);
}

// The log is attached unless withLog is exactly "false"; a request without the parameter decodes
// to an empty text and so includes it.
void AppRequests::sendEmail(const QString &request)
{
    const RequestParams::Params params = paramsOf(request);
    SendEmailManager::sharedSendEmailManager().sendEmail(decoded(params, QStringLiteral("phoneNum")),
        decoded(params, QStringLiteral("content")), decoded(params, QStringLiteral("contact")),
        decoded(params, QStringLiteral("withLog")) != QLatin1String("false"));
}

void AppRequests::openSystmSetting()
{
    const QString program = mouseSettingsProgram(m_neighbours.desktop);
    QString error;
    // The empty check comes first, so an unknown desktop launches nothing.
    if (!program.isEmpty() && m_neighbours.workspace.launchApplication(program, error)) {
        AppLog("System Preferences opened successfully.");
        return;
    }
    // For an unknown desktop, error was never filled, so the line names the desktop instead;
    // otherwise it gives the reason the launch failed.
    AppLog("Failed to open System Preferences. %s", qUtf8Printable(program.isEmpty() ? m_neighbours.desktop : error));
}

QString AppRequests::mouseSettingsProgram(const QString &desktop)
{
    // Each desktop's own settings program, started directly: nothing from outside is run.
    static const std::pair<const char *, const char *> programs[] = {
        { "GNOME", "gnome-control-center mouse" },
        { "Unity", "gnome-control-center mouse" },
        { "Budgie", "gnome-control-center mouse" },
        { "KDE", "systemsettings kcm_mouse" },
        { "XFCE", "xfce4-mouse-settings" },
        { "X-Cinnamon", "cinnamon-settings mouse" },
        { "MATE", "mate-mouse-properties" },
        { "LXQt", "lxqt-config-input" },
    };
    // The names are tried in their given order and the first known one decides. "ubuntu:GNOME"
    // finds nothing for "ubuntu", then "gnome-control-center mouse" for "GNOME". An empty text has
    // no parts and gives an empty result.
    for (const QString &name : desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const auto &[known, program] : programs) {
            // Whole names are compared, ignoring case: "kde" matches "KDE", but "Cinnamon" does
            // not match "X-Cinnamon".
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(program);
        }
    }
    return {};
}

// The router strips the query to find the handler, but the handler still gets the full text:
// "app/langList?type=asr" is found as "app/langList", and getLanguageDicList then reads "asr" and
// returns list 2.
void AppRequests::registerOn(BridgeRouter &router)
{
    // The data is computed inside the handler call and answered at once, so these methods must not
    // wait for anything.
    const auto answering = [&router](const char *name, std::function<QJsonValue(const QString &request)> data) {
        router.registerHandler(QString::fromLatin1(name),
            [data = std::move(data)](const QJsonObject &body, Answer answer) { answer(data(requestOf(body))); });
    };
    // The answer function is dropped, so a page's reply callback doesn't run for these requests,
    // whether the action succeeds or fails.
    const auto acting = [&router](const char *name, std::function<void(const QString &request)> act) {
        router.registerHandler(QString::fromLatin1(name),
            [act = std::move(act)](const QJsonObject &body, Answer) { act(requestOf(body)); });
    };
    answering("app/baiduOcrList", [this](const QString &) { return getTransFromLanguageDicList(); });
    answering("app/langList", [this](const QString &request) { return getLanguageDicList(request); });
    answering("app/searchEngineList", [this](const QString &) { return getSearchEngineList(); });
    answering("app/mkeySearchEngineList", [this](const QString &) { return getMkeySearchEngineList(); });
    answering("app/outputMode", [this](const QString &) { return getOutputMode(); });
    answering("app/appSetting", [this](const QString &) { return getAppSetting(); });
    answering("app/qrCode", [this](const QString &) { return getQrCode(); });
    answering("app/systemAuthority", [this](const QString &) { return settingSystemAuthority(); });
    acting("app/openMouseSettings", [this](const QString &) { openSystmSetting(); });
    acting("app/setAppSetting", [this](const QString &request) { setAppSettings(request); });
    acting("app/exportLogs", [this](const QString &) { exportLogs(); });
    acting("app/setSystemAuthority", [this](const QString &request) { openSystemAuthority(request); });
    acting("app/sendEmail", [this](const QString &request) { sendEmail(request); });
}

// Compares with the "lang" field of the same list getAppSetting sends as langList, exactly and
// with case. While that list is empty, the codes in uiLanguageParams decide instead.
bool AppRequests::isOfferedLanguage(const QString &code) const
{
    const QVariantList &offered = m_neighbours.language.uiLanguageList();
    if (offered.isEmpty())
        return m_neighbours.language.uiLanguageParams().contains(code);
    return std::any_of(offered.cbegin(), offered.cend(),
        [&code](const QVariant &entry) { return entry.toMap().value(QStringLiteral("lang")).toString() == code; });
}

// The engine's name becomes part of the settings key: "bing" reads "search/bingWebSearchHost".
QString AppRequests::host(const char *engine) const
{
    return m_neighbours.settings.value(QStringLiteral("search/%1WebSearchHost").arg(QLatin1String(engine)));
}
