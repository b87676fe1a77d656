#include "app/shell/DefaultStartupServices.h"

#include "app/net/HqHTTPRequest.h"
#include "app/prefs/LanguageManger.h"
#include "app/prefs/NepLocalizedString.h"
#include "app/storage/OrvSqliteOperation.h"
#include "app/storage/OrvSqliteTables.h"
#include "app/util/AppLog.h"
#include "device/ble/BluetoothService.h"
#include "device/config/DeviceConfigManger.h"
#include "device/usb/UsbManager.h"

void DefaultStartupServices::clearWebTabTable()
{
    // On a first launch the table does not exist yet; that failure needs no report.
    OrvSqliteOperation::shareOperation().cleanTableWithtableName(OrvSqliteTables::DeviceConfigKey);
}

void DefaultStartupServices::checkPermissionsAndStartEventTap()
{
    AppLog("Permission checks and the keyboard event tap are not built yet");
}

void DefaultStartupServices::loadDeviceConfigurations(const QString &folder)
{
    DeviceConfigManger::sharedDeviceConfigManger().getAllDeviceConfigDatas(folder);
}

void DefaultStartupServices::requestOcrToken()
{
    AppLog("The OCR token request is not built yet");
}

void DefaultStartupServices::raceHosts(std::function<void()> done)
{
    HqHTTPRequest::getIpAddressWithSuccess(std::move(done));
}

void DefaultStartupServices::requestUiLanguageList(
    std::function<void(const QVariantMap &reply)> success, std::function<void()> failure)
{
    HqHTTPRequest::getAppUILanguseWithSuccess(
        [success = std::move(success)](const QJsonObject &reply) { success(reply.toVariantMap()); },
        [failure = std::move(failure)](const HttpError &) { failure(); });
}

void DefaultStartupServices::setUiLanguageList(const QVariantList &list)
{
    LanguageManger::sharedLanguageManger().setUiLanguageList(list);
}

void DefaultStartupServices::startDeviceLinks()
{
    BluetoothService::sharedManager();
    UsbManager::sharedUsbManager();
}

bool DefaultStartupServices::bootUpSwitch()
{
    return LanguageManger::sharedLanguageManger().bootUpSwitch();
}

QString DefaultStartupServices::localizedString(const QString &source)
{
    return NepLocalizedString::nepAppLocalizedString(source);
}
