/*
 * Fills the desktop settings record from one flat JSON object, key by key. Switches become
 * booleans, the filters stay JSON arrays and the rest stays text, so values such as useProxy or
 * edition are left for their users to interpret.
 */
#include "device/config/DriverSettingModel.h"

#include "base/util/JsonFields.h"

DriverSettingModel DriverSettingModel::fromJson(const QJsonObject &object)
{
    using namespace JsonFields;
    DriverSettingModel driver;
    driver.titleTextColor = text(object, QStringLiteral("titleTextColor"));
    driver.systemListenMode = text(object, QStringLiteral("systemListenMode"));
    // Read as optional, unlike the other texts, so that a colour left out can be told from one
    // that was given.
    driver.backgroundColor = optionalText(object, QStringLiteral("backgroundColor"));
    driver.mKeyShortClick = flag(object, QStringLiteral("mKeyShortClick"));
    driver.displayName = text(object, QStringLiteral("displayName"));
    driver.enableTabButtons = text(object, QStringLiteral("enableTabButtons"));
    driver.deviceCreateMode = text(object, QStringLiteral("deviceCreateMode"));
    driver.edition = text(object, QStringLiteral("edition"));
    driver.showHiddenTab = flag(object, QStringLiteral("showHiddenTab"));
    driver.useProxy = text(object, QStringLiteral("useProxy"));
    // toArray() gives an empty array when the key is missing or holds another type, so neither
    // filter needs a check here.
    driver.searchEngineFilter = object.value(QStringLiteral("searchEngineFilter")).toArray();
    driver.outModeFilter = object.value(QStringLiteral("outModeFilter")).toArray();
    driver.titleText = text(object, QStringLiteral("titleText"));
    driver.device = text(object, QStringLiteral("device"));
    driver.typingBackColor = text(object, QStringLiteral("typingBackColor"));
    return driver;
}
