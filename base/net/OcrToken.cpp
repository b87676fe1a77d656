/*
 * Fetches the OCR access token and puts that step in front of requests that need it. thenSend
 * looks for a token in LanguageManger; when there is none, request fetches one, stores it there
 * and calls back, so send has to read the token when it runs, not when it is created.
 */
#include "base/net/OcrToken.h"

#include "base/net/OutsideServices.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"

#include <QJsonObject>

namespace OcrToken
{

HttpTask request(Done done)
{
    const ServiceSettings &settings = ServiceSettings::shared();
    auto failed = [done](const HttpError &error) {
        AppLog("请求百度ocr token失败");
        if (done)
            done(error);
    };
    return HttpClient::sharedClient().get(
        OutsideServices::ocrTokenUrl(settings), OutsideServices::ocrTokenParameters(settings),
        { { "Content-Type", "application/json" }, { "Accept", "application/json" } },
        [done, failed](const HttpReply &reply) {
            const QString token = reply.json.object().value(QStringLiteral("access_token")).toString();
            // A reply that is no object, lacks the field or holds something other than text there
            // gives an empty string, so this one test covers them all.
            if (token.isEmpty()) {
                failed(HttpError(
                    HttpError::Kind::UnexpectedJson, QStringLiteral("The reply holds no access token"), reply.status));
                return;
            }
            // Stored before done runs, because done may start the very request that reads it.
            LanguageManger::sharedLanguageManger().setAccessToken(token);
            if (done)
                done(std::nullopt);
        },
        failed);
}

HttpTask thenSend(std::function<HttpTask()> send, HttpClient::Failure failure)
{
    if (!LanguageManger::sharedLanguageManger().accessToken().isEmpty())
        return send();
    return request([send = std::move(send), failure = std::move(failure)](const std::optional<HttpError> &error) {
        if (error && error->kind == HttpError::Kind::Cancelled)
            failure(*error);
        else
            send();
    });
}

} // namespace OcrToken
