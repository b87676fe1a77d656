/*
 * Turns a parsed "device.json" object into typed records. Switches and texts are read straight
 * from the top level, while the display name, the settings and the three lists are handed to the
 * record types that own those parts.
 */
#include "device/config/LocalDeviceModel.h"

#include "base/util/JsonFields.h"

LocalDeviceModel LocalDeviceModel::fromJson(const QJsonObject &object)
{
    using namespace JsonFields;
    LocalDeviceModel model;
    model.showHiddenTab = flag(object, QStringLiteral("showHiddenTab"));
    model.mKeyShortClick = flag(object, QStringLiteral("mKeyShortClick"));
    model.mKeyGoogleEngine = flag(object, QStringLiteral("mKeyGoogleEngine"));
    model.device = text(object, QStringLiteral("device"));
    model.productDesc1 = text(object, QStringLiteral("productDesc1"));
    model.brandImage = text(object, QStringLiteral("brandImage"));
    model.titleImage = text(object, QStringLiteral("titleImage"));
    model.tabImage = text(object, QStringLiteral("tabImage"));
    model.productImage = text(object, QStringLiteral("productImage"));
    model.backgroundColor = text(object, QStringLiteral("backgroundColor"));
    model.typingBackColor = text(object, QStringLiteral("typingBackColor"));
    model.customMenu = text(object, QStringLiteral("customMenu"));
    model.settingMenu = text(object, QStringLiteral("settingMenu"));
    model.titleText = text(object, QStringLiteral("titleText"));
    model.titleTextColor = text(object, QStringLiteral("titleTextColor"));
    model.hiddenMenu = text(object, QStringLiteral("hiddenMenu"));
    // The name is a nested object with one text per language here, whereas DriverSettingModel
    // reads plain text under the same key. toObject() gives an empty object for a missing key or
    // another type, so the nested reader still runs, as it does for "setting" below.
    model.displayName = DisplayModel::fromJson(object.value(QStringLiteral("displayName")).toObject());
    model.setting = SettingModel::fromJson(object.value(QStringLiteral("setting")).toObject());
    model.devTab = recordList<DeviceTabModel>(object, QStringLiteral("devTab"));
    // The key is capitalised in the JSON too, and JSON keys are case-sensitive, so "keyAction"
    // would not be found.
    model.KeyAction = recordList<ActionModel>(object, QStringLiteral("KeyAction"));
    model.identification = recordList<IdentificationModel>(object, QStringLiteral("identification"));
    return model;
}
