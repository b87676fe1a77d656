/*
 * Sends the requests to the translation, OCR and chat services, with addresses and fields taken
 * from OutsideServices. Each method uses a client of its own, configured with the time-out and
 * reply format that service needs. Translation replies go through TranslationReplies and OCR
 * replies through ApiReply before the caller's success sees them. Recognition runs behind
 * OcrToken::thenSend, so a token request may come first.
 */
#include "base/net/RVHttpRequestManager.h"

#include "base/net/HttpLimits.h"
#include "base/net/OcrToken.h"
#include "base/net/OutsideServices.h"
#include "base/net/TranslationReplies.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

#include <QJsonDocument>

namespace
{

const HttpClient::Headers JsonHeaders { { "Content-Type", "application/json" }, { "Accept", "application/json" } };

// The reply as a log line may carry it.
QByteArray compact(const QJsonDocument &reply)
{
    return logExcerpt(QString::fromUtf8(reply.toJson(QJsonDocument::Compact))).toUtf8();
}

// Returns a handler that logs the error and then passes it on. The given failure has to be
// callable, since it is invoked without a check.
HttpClient::Failure loggedAsRequestFailure(HttpClient::Failure failure)
{
    return [failure = std::move(failure)](const HttpError &error) {
        AppLog("请求失败---%s", qUtf8Printable(error.description));
        failure(error);
    };
}

// Shared by the token request and the recognition, so both use the same time-out and expect JSON.
HttpClient ocrClient(const ServiceSettings &settings)
{
    return HttpClient(HttpClient::Configuration { HttpLimits::requestTimeoutMs(settings),
                          { "application/json", "text/json", "text/javascript" }, HttpClient::ReplyFormat::Json },
        settings);
}

} // namespace

void RVHttpRequestManager::httpBaiduTranslateRequestWithQ(
    const QString &text, const QString &from, const QString &to, TextSuccess success, Failure failure)
{
    // Raw format leaves the body unparsed: baiduTranslation reads the bytes itself, and a reply
    // without a translation can be handed to failure whole.
    const HttpClient client(
        HttpClient::Configuration { HttpLimits::translationTimeoutMs(m_settings), {}, HttpClient::ReplyFormat::Raw },
        m_settings);
    // The handlers hold copies of success and failure and use neither the client nor this, as the
    // client is a local that ends with this method.
    client.post(
        OutsideServices::baiduTranslateUrl(m_settings),
        OutsideServices::baiduTranslateFields(m_settings, text, from, to), HttpClient::BodyEncoding::Form, {},
        [success, failure](const HttpReply &reply) {
            if (const std::optional<QString> translation = TranslationReplies::baiduTranslation(reply.body))
                success(*translation);
            else
                failure(HttpError(HttpError::Kind::UnexpectedJson, QStringLiteral("The reply holds no translation"),
                    reply.status, reply.body));
        },
        failure);
    // Counted as soon as the request has been handed over, whatever becomes of the translation.
    // size() counts UTF-16 units, so "hello" adds 5 and an emoji outside the basic plane adds 2.
    baiduTranslationStatisticsWord(text.size());
}

QString RVHttpRequestManager::generateSignWithBaiduDict(const QVariantMap &fields) const
{
    return OutsideServices::baiduSign(m_settings, fields);
}

void RVHttpRequestManager::httpGoogleTranslateRequestWithQ(
    const QString &text, const QString &from, const QString &to, TextSuccess success, Failure failure)
{
    const HttpClient client(HttpClient::Configuration { HttpLimits::translationTimeoutMs(m_settings),
                                { "application/json", "text/json", "text/javascript", "text/html", "text/plain" },
                                HttpClient::ReplyFormat::Json },
        m_settings);
    client.get(
        OutsideServices::googleTranslateUrl(m_settings, text, from, to), {}, {},
        [success, failure](const HttpReply &reply) {
            // Unlike the Baidu reply, this one arrives already parsed, so the translation is
            // looked up in reply.json; the raw body is used only for the error.
            if (const std::optional<QString> translation = TranslationReplies::googleTranslation(reply.json))
                success(*translation);
            else
                failure(HttpError(HttpError::Kind::UnexpectedJson, QStringLiteral("The reply holds no translation"),
                    reply.status, reply.body));
        },
        failure);
}

void RVHttpRequestManager::getBaiduOcrTokenSuccess(Success success, Failure failure)
{
    // Used twice below: for a reply that expectingObject turns down and for a request that fails
    // in the client. Either way the error is logged before the caller gets it.
    const Failure logged = loggedAsRequestFailure(std::move(failure));
    ocrClient(m_settings)
        .post(OutsideServices::ocrTokenUrl(m_settings), OutsideServices::ocrTokenParameters(m_settings),
            HttpClient::BodyEncoding::Form, JsonHeaders, ApiReply::expectingObject(std::move(success), logged), logged);
}

void RVHttpRequestManager::baiduCharacterRecognitionWithImageUrlcode(
    const QString &image, Success success, Failure failure)
{
    const Failure logged = loggedAsRequestFailure(std::move(failure));
    auto recognised = [success = std::move(success)](const QJsonObject &reply) {
        AppLog("识别成功---%s", compact(QJsonDocument(reply)).constData());
        success(reply);
    };
    // The lambda below may run after this method has returned, once a token request has ended. It
    // refers to the settings object itself instead of this, so that object has to live until then.
    const ServiceSettings &settings = m_settings;
    OcrToken::thenSend(
        [&settings, image, recognised, logged] {
            // Token and language are read when the lambda runs, since the token may have been
            // stored only a moment before; reading them outside would capture the empty token.
            const LanguageManger &language = LanguageManger::sharedLanguageManger();
            return ocrClient(settings).post(OutsideServices::ocrUrl(settings, language.accessToken()),
                OutsideServices::ocrFields(image, language.orcFromLanguage()), HttpClient::BodyEncoding::Form, {},
                ApiReply::expectingObject(recognised, logged), logged);
        },
        logged);
}

void RVHttpRequestManager::sendMessageBots(const QString &text)
{
    const QVariantMap body {
        { QStringLiteral("snr"), m_session.mouseInfoItem()->sn },
        { QStringLiteral("cmd"), QStringLiteral("voicetext") },
        { QStringLiteral("data"), text },
    };
    // The handlers passed to this client capture nothing, so the caller gets no sign of whether
    // the message arrived.
    const HttpClient client(
        HttpClient::Configuration { HttpLimits::requestTimeoutMs(m_settings),
            { "application/json;charset=utf-8", "text/json", "text/javascript", "text/html", "text/plain" },
            HttpClient::ReplyFormat::Json },
        m_settings);
    client.post(
        OutsideServices::chatUrl(m_settings), body, HttpClient::BodyEncoding::Json,
        { { "Content-Type", "application/json;charset=utf-8" } },
        [](const HttpReply &reply) { AppLog("发送消息成功---%s", compact(reply.json).constData()); },
        [](const HttpError &error) { AppLog("发送消息失败---%s", qUtf8Printable(error.description)); });
}
