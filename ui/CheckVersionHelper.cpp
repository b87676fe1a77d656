/*
 * Looks up the store's version over HTTP and turns the answer into an alert, a toast or a log
 * line. checkAppVersion sends the request and returns; its reply goes to judge, which parses the
 * JSON and compares versions through isNewerVersion, and showAlert offers the store page. The
 * helper is no QObject, so m_replyContext stands in for its lifetime in the callbacks.
 */
#include "ui/CheckVersionHelper.h"

#include "base/net/HttpClient.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"
#include "platform/Workspace.h"
#include "ui/RVAlertViewManager.h"
#include "ui/RVToastManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QVersionNumber>

namespace
{

constexpr int FallbackTimeoutMs = 30000;

// The parts are joined as text with nothing between them, so path brings its own leading slash.
QUrl storeAddress(const ServiceSettings &settings, const QString &path)
{
    return QUrl(settings.value(QStringLiteral("update/storeBase")) + path);
}

} // namespace

CheckVersionHelper &CheckVersionHelper::sharedInstance()
{
    return SharedInstance<CheckVersionHelper>::get();
}

CheckVersionHelper::CheckVersionHelper(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

// Normalizing drops trailing zeros, which makes 1.2 and 1.2.0 equal. Text without a leading number
// gives an empty version, which is not newer than any installed one.
bool CheckVersionHelper::isNewerVersion(const QString &store, const QString &installed)
{
    return QVersionNumber::compare(
               QVersionNumber::fromString(store).normalized(), QVersionNumber::fromString(installed).normalized())
        > 0;
}

void CheckVersionHelper::checkAppVersion(Completion, Ended ended)
{
    const ServiceSettings &settings = m_dependencies.settings;
    const int timeoutMs = settings.intValue(QStringLiteral("update/timeoutMs"), FallbackTimeoutMs);
    HttpClient::Configuration configuration;
    // A zero or negative setting falls back to 30000 too, not just a missing one.
    configuration.timeoutMs = timeoutMs > 0 ? timeoutMs : FallbackTimeoutMs;
    // The body is wanted as it came, because judge parses it and logs the parse error itself.
    configuration.replyFormat = HttpClient::ReplyFormat::Raw;
    const HttpClient client(configuration, settings);
    // Becomes null when the helper is destroyed. Both callbacks test it first, before this is used
    // or ended is called.
    const QPointer<QObject> alive(&m_replyContext);
    client.get(
        QUrl(settings.value(QStringLiteral("update/lookupBase")) + QStringLiteral("/lookup")),
        { { QStringLiteral("id"), settings.value(QStringLiteral("update/storeId")) } }, {},
        [this, alive, ended](const HttpReply &reply) {
            if (!alive)
                return;
            // The outcome is handled before ended runs, whichever way judge returns.
            judge(reply);
            if (ended)
                ended();
        },
        [alive, ended](const HttpError &) {
            if (!alive)
                return;
            AppLog("没有网络");
            if (ended)
                ended();
        });
}

void CheckVersionHelper::judge(const HttpReply &reply)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError) {
        AppLog("hsUpdateAppError:%s", qUtf8Printable(error.errorString()));
        return;
    }
    // A missing key or a value of another type yields an empty array, so one check covers every
    // unexpected shape.
    const QJsonArray results = document.object().value(QStringLiteral("results")).toArray();
    if (results.isEmpty()) {
        AppLog("此APPID为未上架的APP或者查询不到");
        return;
    }
    const QString installed = m_dependencies.appVersion;
    // Going through QVariant accepts a version sent as a number as well as one sent as a string.
    const QString store = results.first().toObject().value(QStringLiteral("version")).toVariant().toString();
    AppLog("当前版本号:%s\n商店版本号:%s", qUtf8Printable(installed), qUtf8Printable(store));
    if (isNewerVersion(store, installed)) {
        showAlert();
        return;
    }
    AppLog("版本号好像比商店大噢!检测到不需要更新");
    m_dependencies.toast.showText(m_dependencies.localized(QStringLiteral("当前已是最新版本")), 1);
}

void CheckVersionHelper::showAlert()
{
    const QUrl storePage = storeAddress(m_dependencies.settings,
        QStringLiteral("/app/id%1?mt=8").arg(m_dependencies.settings.value(QStringLiteral("update/storeId"))));
    const auto &localized = m_dependencies.localized;
    platform::Workspace &workspace = m_dependencies.workspace;
    // The alert is answered later, so the callback holds a copy of the address and a reference to
    // the workspace, not the helper. The workspace must therefore outlive the alert. The right
    // button is the first one; cancelling skips openURL and logs nothing.
    RVAlertViewManager::showDoubleBtnAlertViewWithTitle(localized(QStringLiteral("发现新版本")),
        QStringLiteral("%1?").arg(localized(QStringLiteral("是否前往更新"))), localized(QStringLiteral("取消")),
        localized(QStringLiteral("确定")), [&workspace, storePage](int response) {
            if (response == RVAlertViewManager::AlertFirstButtonReturn && !workspace.openURL(storePage))
                AppLog("The store page could not be opened");
        });
}
