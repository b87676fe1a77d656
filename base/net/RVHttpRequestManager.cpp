/*
 * Sends the requests to the maker's API and passes on changes of the network state. The language,
 * update and device methods only choose path, parameters and headers; requestFamily joins the path
 * to m_baseUrl, creates the client and routes the reply. setBaseUrl therefore has to come before
 * them and before the statistics, as until then the address is the bare path. Feedback uses a host
 * from the settings instead. Status codes from the reachability monitor are reduced to 0 or 1 for
 * the one registered callback.
 */
#include "base/net/RVHttpRequestManager.h"
#include "base/util/SharedInstance.h"

#include "base/net/HttpLimits.h"
#include "base/net/MakerApi.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "platform/Reachability.h"

#include <QJsonDocument>

namespace
{

// Returns a new client for each request and asks for the time-out again each time, unlike
// urlSessionManager, which keeps its client.
HttpClient familyClient(const ServiceSettings &settings)
{
    return HttpClient(HttpClient::Configuration { HttpLimits::requestTimeoutMs(settings),
                          { "application/json", "text/json", "text/javascript", "text/html", "text/plain" },
                          HttpClient::ReplyFormat::Json },
        settings);
}

} // namespace

RVHttpRequestManager &RVHttpRequestManager::sharedRVHttpRequestManager()
{
    return SharedInstance<RVHttpRequestManager>::get();
}

// This instance is the only lasting owner of m_self, so weak references to it expire when the
// instance is destroyed. A copy would share a pointer to the original, which is why copying has to
// stay deleted.
RVHttpRequestManager::RVHttpRequestManager(
    RVUserInfoData &session, const ServiceSettings &settings, platform::Reachability &reachability)
    : m_session(session)
    , m_settings(settings)
    , m_reachability(reachability)
    , m_self(std::make_shared<RVHttpRequestManager *>(this))
{
}

void RVHttpRequestManager::networkStatusChangeCallBack(NetworkStatusCallback callback)
{
    // There is a single slot: a new callback replaces the earlier one, and an empty one turns the
    // reports off.
    m_networkStatusCallback = std::move(callback);
}

void RVHttpRequestManager::networkReachabilityManager()
{
    // Capturing this directly would leave the monitor with a dangling pointer once the manager is
    // gone; with the weak reference lock() gives null and the status is dropped.
    std::weak_ptr<RVHttpRequestManager *> self = m_self;
    m_reachability.startMonitoring([self](int status) {
        if (const auto manager = self.lock())
            (*manager)->reachabilityStatusChanged(status);
    });
}

void RVHttpRequestManager::reachabilityStatusChanged(int status)
{
    // Codes 1 and 2 both count as reachable and are reported as 1, so a change from 1 to 2 calls
    // the callback with 1 again. An unknown network (-1) is only logged, and other codes are
    // ignored.
    switch (status) {
    case -1:
        AppLog("当前网络:未知网络");
        break;
    case 0:
        AppLog("当前网络:无网络连接");
        if (m_networkStatusCallback)
            m_networkStatusCallback(0);
        break;
    case 1:
    case 2:
        AppLog("当前网络可用");
        if (m_networkStatusCallback)
            m_networkStatusCallback(1);
        break;
    default:
        break;
    }
}

bool RVHttpRequestManager::validNetworkIsNotReable() const
{
    // True means there is no network. The unknown status -1 gives false, so it does not count as
    // unreachable.
    return m_reachability.currentStatus() == 0;
}

HttpClient &RVHttpRequestManager::urlSessionManager()
{
    // The time-out is looked up only on the first call; a later change of the setting does not
    // reach this client. As it is never replaced, the returned reference stays valid as long as
    // the manager.
    if (!m_urlSessionManager) {
        m_urlSessionManager.emplace(HttpClient::Configuration { HttpLimits::sessionTimeoutMs(m_settings),
            { "application/json", "text/json", "text/plain", "text/html" }, HttpClient::ReplyFormat::Json });
    }
    return *m_urlSessionManager;
}

void RVHttpRequestManager::getAppUILanguseWithSuccess(Success success, Failure failure)
{
    requestFamily("GET", QString::fromLatin1(MakerApi::LanguagesPath),
        { { QStringLiteral("appId"), QString::fromLatin1(MakerApi::ApplicationIdentifier) } }, {}, std::move(success),
        std::move(failure));
}

void RVHttpRequestManager::getMainAppConfigLanguse(const QString &languageCode, Success success, Failure failure)
{
    requestFamily("GET", QString::fromLatin1(MakerApi::MainAppJsonPath),
        { { QStringLiteral("languageCode"), languageCode },
            { QStringLiteral("appId"), QString::fromLatin1(MakerApi::ApplicationIdentifier) } },
        {}, std::move(success), std::move(failure));
}

// The parameters go out as the caller built them; no appId is added here, unlike in the two
// language requests.
void RVHttpRequestManager::checkUpdate(const QVariantMap &parameters, Success success, Failure failure)
{
    requestFamily("GET", QString::fromLatin1(MakerApi::CompareVersionPath), parameters, {}, std::move(success),
        std::move(failure));
}

void RVHttpRequestManager::updateDeviceMessage(const QVariantMap &parameters, Success success, Failure failure)
{
    requestFamily("POST", QString::fromLatin1(MakerApi::CheckDevicePath), parameters,
        { { "Content-Type", "application/json" } }, std::move(success), std::move(failure));
}

void RVHttpRequestManager::requestFamily(const QByteArray &method, const QString &path, const QVariantMap &parameters,
    const HttpClient::Headers &headers, Success success, Failure failure)
{
    // Joined as text. The base already ends in "/api", so LanguagesPath gives
    // "/api/api-product/applicationLanguage/mainAppIdLanguages" after the host.
    const QUrl url(m_baseUrl + path);
    auto logged = [failure = std::move(failure)](const HttpError &error) {
        AppLog("请求失败---%s", qUtf8Printable(error.description));
        failure(error);
    };
    // expectingObject has to take its copy of logged here, before logged is moved into the client
    // call below; the other way round it would get an emptied handler.
    HttpClient::Success objectSuccess = ApiReply::expectingObject(std::move(success), logged);
    // Any method other than "GET" is sent as a POST with the parameters as a JSON body.
    if (method == "GET")
        familyClient(m_settings).get(url, parameters, headers, std::move(objectSuccess), std::move(logged));
    else
        familyClient(m_settings)
            .post(
                url, parameters, HttpClient::BodyEncoding::Json, headers, std::move(objectSuccess), std::move(logged));
}

// Skips requestFamily because no caller waits for a result: any reply the client accepts is logged
// as a success, whether or not it is an object. The count is sent as given; the Baidu translation
// passes the text's length in UTF-16 units.
void RVHttpRequestManager::baiduTranslationStatisticsWord(qint64 count)
{
    const QVariantMap body {
        { QStringLiteral("token"), m_session.userToken() },
        { QStringLiteral("sn"), m_session.mouseInfoItem()->sn },
        { QStringLiteral("total"), count },
        { QStringLiteral("engines"), QStringLiteral("BaiDuTranslate") },
    };
    familyClient(m_settings)
        .post(
            QUrl(m_baseUrl + QLatin1String(MakerApi::StatisticsPath)), body, HttpClient::BodyEncoding::Json,
            { { "Content-Type", "application/json" } },
            [](const HttpReply &reply) {
                AppLog("统计成功---%s", reply.json.toJson(QJsonDocument::Compact).constData());
            },
            [](const HttpError &error) { AppLog("统计失败---%s", qUtf8Printable(error.description)); });
}

void RVHttpRequestManager::httpSendFeedbackWithParameters(
    const QVariantMap &parameters, Success success, Failure failure)
{
    HttpMultipartForm form;
    form.addFields(parameters);
    // When the log file can't be added this is only logged, and the feedback is still sent with
    // its fields.
    if (!form.addFile(QStringLiteral("log"), QStringLiteral("name.log"), "log", m_session.logFilepath()))
        AppLog("❌log文件formData错误❌");

    auto logged = [failure = std::move(failure)](const HttpError &error) {
        AppLog("Error: %s", qUtf8Printable(error.description));
        failure(error);
    };
    // The client returns the body raw, so it is parsed here. Invalid JSON gives a null document
    // and an array is no object; both end in failure with the status and body attached.
    auto parsed = [success = std::move(success), logged](const HttpReply &reply) {
        const QJsonDocument json = QJsonDocument::fromJson(reply.body);
        if (json.isObject())
            success(json.object());
        else
            logged(HttpError(
                HttpError::Kind::NotJson, QStringLiteral("The reply is not a JSON object"), reply.status, reply.body));
    };
    const HttpClient client(
        HttpClient::Configuration { HttpLimits::requestTimeoutMs(m_settings), {}, HttpClient::ReplyFormat::Raw },
        m_settings);
    // The address comes from the feedback settings and not from m_baseUrl, so feedback can be sent
    // before a base address has been set.
    client.post(QUrl(MakerApi::feedbackBase(m_settings) + QLatin1String(MakerApi::FeedbackPath)), std::move(form), {},
        std::move(parsed), std::move(logged));
}
