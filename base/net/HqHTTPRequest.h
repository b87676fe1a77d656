#pragma once

#include "base/net/ApiReply.h"
#include "base/net/HttpClient.h"

#include <QString>
#include <QVariantMap>

#include <functional>

// The maker's API through the shared HTTP client: the host race and the requests. No
// state of its own. Requests report nothing themselves: every JSON object reply reaches
// success whatever its "resp_code", every error (including a reply that is not a JSON
// object) reaches failure; both run later on the main thread.
class HqHTTPRequest
{
public:
    using Success = ApiReply::ObjectSuccess;
    using Failure = HttpClient::Failure;

    HqHTTPRequest() = delete;

    // Races the configured hosts (RVHttpRequestManager's baseUrl, RVUserInfoData's
    // ipAddress); success runs once, also when no host answers.
    static void getIpAddressWithSuccess(std::function<void()> success);

    // GET with the parameters in the query; declares Content-Type "application/json".
    static HttpTask requestWithURL(const QString &url, const QVariantMap &parameters, Success success, Failure failure);
    // POST with the parameters as a JSON object body.
    static HttpTask requestPostWithURL(
        const QString &url, const QVariantMap &parameters, Success success, Failure failure);

    static HttpTask getAppUILanguseWithSuccess(Success success, Failure failure);
    static HttpTask getAppMainConfigParameters(const QString &languageCode, Success success, Failure failure);
    static HttpTask getDeviceTokenWithParameters(const QVariantMap &parameters, Success success, Failure failure);
    static HttpTask getJsonForDeskTopWithParameters(const QVariantMap &parameters, Success success, Failure failure);
    static HttpTask getProductReleaseStatusWithParameters(
        const QVariantMap &parameters, Success success, Failure failure);
    static HttpTask getTabListWithParameters(const QVariantMap &parameters, Success success, Failure failure);
    // Goes to the development host, not the raced one.
    static HttpTask checkDeviceOtaUpdateWithParameters(const QVariantMap &parameters, Success success, Failure failure);

    // The services outside the maker's API (addresses and credentials: OutsideServices).
    // Fetches the OCR access token for the run; a failure is logged.
    static HttpTask getBaiduOcrToken();
    // Recognises the text of a Base64 image; without a token one token request goes first.
    static HttpTask baiduCharacterRecognitionWithImageUrlcode(const QString &image, Success success, Failure failure);
    // The maker's translation relay; it takes no source language.
    static HttpTask httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure);
    static HttpTask httpBaiduTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure);
    // The signature of a Baidu translation form, from its "appid", "q" and "salt".
    static QString generateSignWithBaiduDict(const QVariantMap &fields);
};
