#pragma once

#include "base/net/ApiReply.h"
#include "base/net/HttpClient.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class RVUserInfoData;
class ServiceSettings;

namespace platform
{
class Reachability;
}

// The API base chosen by the host race, reachability reporting and the maker's
// requests that each use an HTTP client of their own. Main thread only.
class RVHttpRequestManager
{
public:
    using Success = ApiReply::ObjectSuccess;
    using Failure = HttpClient::Failure;
    using NetworkStatusCallback = std::function<void(int status)>;
    using TextSuccess = std::function<void(const QString &text)>;

    static RVHttpRequestManager &sharedRVHttpRequestManager();

    RVHttpRequestManager(
        RVUserInfoData &session, const ServiceSettings &settings, platform::Reachability &reachability);
    RVHttpRequestManager(const RVHttpRequestManager &) = delete;
    RVHttpRequestManager &operator=(const RVHttpRequestManager &) = delete;

    // "https://<host>/api" once the race has ended; empty before.
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    // Receives 0 when the network becomes unreachable and 1 when it becomes reachable.
    NetworkStatusCallback networkStatusCallback() const { return m_networkStatusCallback; }
    void networkStatusChangeCallBack(NetworkStatusCallback callback);
    // Puts a status handler on the reachability monitor (replacing the one there) and starts it.
    void networkReachabilityManager();
    bool validNetworkIsNotReable() const;
    // A JSON client with the time-out of the setting http/sessionTimeoutMs, made on first use.
    HttpClient &urlSessionManager();

    void getAppUILanguseWithSuccess(Success success, Failure failure);
    void getMainAppConfigLanguse(const QString &languageCode, Success success, Failure failure);
    void checkUpdate(const QVariantMap &parameters, Success success, Failure failure);
    void updateDeviceMessage(const QVariantMap &parameters, Success success, Failure failure);
    // Reports a number of translated words; the result is only logged.
    void baiduTranslationStatisticsWord(qint64 count);
    // Posts the fields with this launch's log file as a multipart form.
    void httpSendFeedbackWithParameters(const QVariantMap &parameters, Success success, Failure failure);

    // The services outside the maker's API, each on a client of its own (addresses and
    // credentials: OutsideServices).
    // Baidu translation; the text's length goes to the statistics as soon as it is sent. A
    // reply without a "trans_result" list fails with Kind::UnexpectedJson and the reply as
    // the error's body.
    void httpBaiduTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, TextSuccess success, Failure failure);
    // The signature of a Baidu translation form, from its "appid", "q" and "salt".
    QString generateSignWithBaiduDict(const QVariantMap &fields) const;
    // Google's translation web endpoint, directly.
    void httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, TextSuccess success, Failure failure);
    // The OCR token as a POST; the reply goes to success and is not kept.
    void getBaiduOcrTokenSuccess(Success success, Failure failure);
    // Recognises the text of a Base64 image; without a token one token request goes first.
    void baiduCharacterRecognitionWithImageUrlcode(const QString &image, Success success, Failure failure);
    // Posts recognised text to the local chat application; the outcome is only logged.
    void sendMessageBots(const QString &text);

private:
    void reachabilityStatusChanged(int status);
    void requestFamily(const QByteArray &method, const QString &path, const QVariantMap &parameters,
        const HttpClient::Headers &headers, Success success, Failure failure);

    RVUserInfoData &m_session;
    const ServiceSettings &m_settings;
    platform::Reachability &m_reachability;
    QString m_baseUrl;
    NetworkStatusCallback m_networkStatusCallback;
    std::optional<HttpClient> m_urlSessionManager;
    // Lets the reachability handler outlive this instance safely.
    std::shared_ptr<RVHttpRequestManager *> m_self;
};
