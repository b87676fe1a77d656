/*
 * Carries out each start-up step by passing it to a collaborator, a static HqHTTPRequest call or a
 * free function, with little logic in between. The one piece of state kept here is the flag that
 * lets the device links start once; everything else lives in the collaborators. The network steps
 * hand their outcome to callbacks or return nothing, so no caller gets a result from them
 * directly.
 */
#include "app/shell/DefaultStartupServices.h"

#include "app/shell/WebEngineSandbox.h"
#include "base/net/HqHTTPRequest.h"
#include "base/prefs/LanguageManger.h"
#include "base/prefs/NepLocalizedString.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "device/ble/BluetoothService.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "device/usb/UsbManager.h"
#include "platform/CurrentUser.h"
#include "translate/region/LocalEventTool.h"
#include "ui/RVAuthorizeManager.h"

DefaultStartupServices::DefaultStartupServices(const Collaborators &collaborators)
    : m_collaborators(collaborators)
{
}

std::optional<QString> DefaultStartupServices::webEngineRefusal()
{
    return webEngineSandboxRefusal(platform::runsAsRoot(), QProcessEnvironment::systemEnvironment());
}

QStringList DefaultStartupServices::storedFileProblems()
{
    QStringList problems = m_collaborators.settings.problems();
    // Settings problems come first and the database adds at most one line: two settings problems
    // and a database that failed to open give three lines.
    if (const std::optional<QString> &database = m_collaborators.database.openProblem())
        problems << *database;
    return problems;
}

void DefaultStartupServices::clearWebTabTable()
{
    // On a first launch the table does not exist yet; that failure needs no report.
    m_collaborators.database.cleanTableWithtableName(OrvSqliteTables::DeviceConfigKey);
}

void DefaultStartupServices::preferencesCleared()
{
    m_collaborators.language.readValuesKeptInMemory();
    m_collaborators.keys.readValuesKeptInMemory();
}

void DefaultStartupServices::checkPermissionsAndStartEventTap()
{
    RVAuthorizeManager &authorize = m_collaborators.authorize;
    // Only the page depends on this check; the two requests and the event monitoring below go
    // ahead whatever it returns.
    if (!authorize.checkSystemPermission(RVAuthorizeManager::Bluetooth))
        authorize.openAuthWebView();
    authorize.requestSpeechRecognitionAuthorization();
    authorize.requestMicrophoneAuthorization();
    m_collaborators.eventTool.startEventMonitoring();
}

void DefaultStartupServices::loadDeviceConfigurations(const QString &folder)
{
    m_collaborators.config.getAllDeviceConfigDatas(folder);
}

void DefaultStartupServices::requestOcrToken()
{
    HqHTTPRequest::getBaiduOcrToken();
}

void DefaultStartupServices::raceHosts(std::function<void()> done)
{
    HqHTTPRequest::getIpAddressWithSuccess(std::move(done));
}

void DefaultStartupServices::requestUiLanguageList(
    std::function<void(const QVariantMap &reply)> success, std::function<void()> failure)
{
    // The lambdas own the moved callbacks, so these outlive this call. They also adapt the types:
    // the JSON object becomes a QVariantMap, and the HttpError is dropped, so the caller learns
    // that the request failed but not why.
    HqHTTPRequest::getAppUILanguseWithSuccess(
        [success = std::move(success)](const QJsonObject &reply) { success(reply.toVariantMap()); },
        [failure = std::move(failure)](const HttpError &) { failure(); });
}

void DefaultStartupServices::setUiLanguageList(const QVariantList &list)
{
    m_collaborators.language.setUiLanguageList(list);
}

void DefaultStartupServices::startDeviceLinks()
{
    if (m_deviceLinksStarted)
        return;
    // Set before the links start, so a call that re-enters here while they are starting returns at
    // once.
    m_deviceLinksStarted = true;
    m_collaborators.bluetooth.start();
    m_collaborators.usb.start();
}

bool DefaultStartupServices::bootUpSwitch()
{
    return m_collaborators.language.bootUpSwitch();
}

QString DefaultStartupServices::localizedString(const QString &source)
{
    return NepLocalizedString::nepAppLocalizedString(source);
}
