/*
 * Sends text recognition and translation requests to services outside the maker's API, with
 * addresses and fields built by OutsideServices. Recognition goes through OcrToken, which supplies
 * the access token before the request is built. The relay translation reuses the JSON POST of this
 * class, while the Baidu calls post forms and wrap the caller's callbacks to log the outcome
 * first.
 */
#include "base/net/HqHTTPRequest.h"

#include "base/net/OcrToken.h"
#include "base/net/OutsideServices.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

#include <QJsonDocument>

namespace
{

// The reply as a log line may carry it.
QByteArray compact(const QJsonObject &reply)
{
    return logExcerpt(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))).toUtf8();
}

} // namespace

HttpTask HqHTTPRequest::getBaiduOcrToken()
{
    return OcrToken::request();
}

HttpTask HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode(
    const QString &image, Success success, Failure failure)
{
    // Copied into three places below: a failed token request, a failed recognition request and a
    // reply that is not an object all log and reach the caller the same way.
    auto failed = [failure = std::move(failure)](const HttpError &error) {
        AppLog("识别失败");
        failure(error);
    };
    auto recognised = [success = std::move(success)](const QJsonObject &reply) {
        AppLog("识别成功---%s", compact(reply).constData());
        success(reply);
    };
    // The request is built inside the callback, not here, because the address contains the access
    // token, which may not have been fetched yet.
    return OcrToken::thenSend(
        [image, recognised, failed] {
            // The language is read at sending time too, so a change made while the token was being
            // fetched counts.
            const LanguageManger &language = LanguageManger::sharedLanguageManger();
            return HttpClient::sharedClient().post(
                OutsideServices::ocrUrl(ServiceSettings::shared(), language.accessToken()),
                OutsideServices::ocrFields(image, language.orcFromLanguage()), HttpClient::BodyEncoding::Form, {},
                ApiReply::expectingObject(recognised, failed), failed);
        },
        failed);
}

// The source language is accepted to match the Baidu call's parameters, but is left unnamed and is
// not sent.
HttpTask HqHTTPRequest::httpGoogleTranslateRequestWithQ(
    const QString &text, const QString &, const QString &to, Success success, Failure failure)
{
    const ServiceSettings &settings = ServiceSettings::shared();
    return requestPostWithURL(OutsideServices::relayUrl(settings).toString(),
        OutsideServices::relayBody(settings, text, to), std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::httpBaiduTranslateRequestWithQ(
    const QString &text, const QString &from, const QString &to, Success success, Failure failure)
{
    auto failed = [failure = std::move(failure)](const HttpError &error) {
        AppLog("翻译失败失败");
        failure(error);
    };
    // The reply is logged as an excerpt, but success receives it in full.
    auto translated = [success = std::move(success)](const QJsonObject &reply) {
        AppLog("翻译成功---%s", compact(reply).constData());
        success(reply);
    };
    // The form encoding is why this call goes to the client directly: requestPostWithURL sends
    // JSON.
    return HttpClient::sharedClient().post(OutsideServices::baiduTranslateUrl(ServiceSettings::shared()),
        OutsideServices::baiduTranslateFields(ServiceSettings::shared(), text, from, to),
        HttpClient::BodyEncoding::Form, {}, ApiReply::expectingObject(translated, failed), failed);
}

QString HqHTTPRequest::generateSignWithBaiduDict(const QVariantMap &fields)
{
    return OutsideServices::baiduSign(ServiceSettings::shared(), fields);
}
