/*
 * Turns each API call into a GET or POST on the shared client. The named calls pick a path and
 * parameters, then pass through requestWithURL or requestPostWithURL, which add the JSON header
 * and the check that the reply is an object. Most addresses start with the base held by
 * RVHttpRequestManager, which getIpAddressWithSuccess sets, so that race should have finished
 * before they are called.
 */
#include "base/net/HqHTTPRequest.h"

#include "base/net/HostRace.h"
#include "base/net/MakerApi.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"

namespace
{

const HttpClient::Headers JsonContentType { { "Content-Type", "application/json" } };

// The base is read anew for each request, so a call made after the host race uses its winner.
// Nothing is put between base and path, so the two must join up as they are.
QString apiUrl(const char *path)
{
    return RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl() + QLatin1String(path);
}

// Works on its own copy, so the caller's map is unchanged. An "appId" already in it is replaced.
QVariantMap withApplicationIdentifier(QVariantMap parameters)
{
    parameters.insert(QStringLiteral("appId"), QString::fromLatin1(MakerApi::ApplicationIdentifier));
    return parameters;
}

} // namespace

void HqHTTPRequest::getIpAddressWithSuccess(std::function<void()> success)
{
    runHostRace(MakerApi::hosts(ServiceSettings::shared()), HttpClient::sharedClient(),
        RVUserInfoData::sharedRVUserInfoData(), RVHttpRequestManager::sharedRVHttpRequestManager(), std::move(success));
}

HttpTask HqHTTPRequest::requestWithURL(
    const QString &url, const QVariantMap &parameters, Success success, Failure failure)
{
    // failure is copied, not moved, because it is used twice: for a reply that is JSON but not an
    // object, and for the errors the client finds itself.
    return HttpClient::sharedClient().get(
        QUrl(url), parameters, JsonContentType, ApiReply::expectingObject(std::move(success), failure), failure);
}

HttpTask HqHTTPRequest::requestPostWithURL(
    const QString &url, const QVariantMap &parameters, Success success, Failure failure)
{
    return HttpClient::sharedClient().post(QUrl(url), parameters, HttpClient::BodyEncoding::Json, JsonContentType,
        ApiReply::expectingObject(std::move(success), failure), failure);
}

HttpTask HqHTTPRequest::getAppUILanguseWithSuccess(Success success, Failure failure)
{
    // The empty map leaves "appId" as the sole parameter.
    return requestWithURL(
        apiUrl(MakerApi::LanguagesPath), withApplicationIdentifier({}), std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::getAppMainConfigParameters(const QString &languageCode, Success success, Failure failure)
{
    return requestWithURL(apiUrl(MakerApi::MainAppJsonPath),
        withApplicationIdentifier({ { QStringLiteral("languageCode"), languageCode } }), std::move(success),
        std::move(failure));
}

HttpTask HqHTTPRequest::getDeviceTokenWithParameters(const QVariantMap &parameters, Success success, Failure failure)
{
    // The parameters go out exactly as given; a caller that needs "appId" here must put it in. The
    // same holds for the calls below.
    return requestPostWithURL(apiUrl(MakerApi::CheckDevicePath), parameters, std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::getJsonForDeskTopWithParameters(const QVariantMap &parameters, Success success, Failure failure)
{
    return requestWithURL(apiUrl(MakerApi::DesktopJsonPath), parameters, std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::getProductReleaseStatusWithParameters(
    const QVariantMap &parameters, Success success, Failure failure)
{
    return requestWithURL(apiUrl(MakerApi::ReleaseStatusPath), parameters, std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::getTabListWithParameters(const QVariantMap &parameters, Success success, Failure failure)
{
    return requestWithURL(apiUrl(MakerApi::TabListPath), parameters, std::move(success), std::move(failure));
}

HttpTask HqHTTPRequest::checkDeviceOtaUpdateWithParameters(
    const QVariantMap &parameters, Success success, Failure failure)
{
    // Builds the address without apiUrl, so the outcome of the host race has no effect on it.
    return requestWithURL(
        MakerApi::developmentBase(ServiceSettings::shared()) + QLatin1String(MakerApi::CompareVersionPath), parameters,
        std::move(success), std::move(failure));
}
