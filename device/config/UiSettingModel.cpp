/*
 * Reads the product and interface settings from a JSON object, as text except for the menu list
 * and one flag. Missing fields get whatever the JsonFields helpers return, apart from the menu,
 * whose absence is kept.
 */
#include "device/config/UiSettingModel.h"

#include "base/util/JsonFields.h"

UiSettingModel UiSettingModel::fromJson(const QJsonObject &object)
{
    using namespace JsonFields;
    UiSettingModel ui;
    ui.hiddenSubModuleUi = text(object, QStringLiteral("hiddenSubModuleUi"));
    ui.productDesc1 = text(object, QStringLiteral("productDesc1"));
    // An empty array gives a present but empty list, while a missing key, null or a text leaves
    // customMenu unset, which stands for the standard menu.
    if (object.value(QStringLiteral("customMenu")).isArray())
        ui.customMenu = textList(object, QStringLiteral("customMenu"));
    ui.productDesc2 = text(object, QStringLiteral("productDesc2"));
    ui.userManual = text(object, QStringLiteral("userManual"));
    ui.aiUIMode = text(object, QStringLiteral("aiUIMode"));
    ui.hasGuidePage = text(object, QStringLiteral("hasGuidePage"));
    ui.productName = text(object, QStringLiteral("productName"));
    ui.emailAddress = text(object, QStringLiteral("emailAddress"));
    ui.ledControl = text(object, QStringLiteral("ledControl"));
    ui.pptMode = text(object, QStringLiteral("pptMode"));
    ui.enableDevicePage = text(object, QStringLiteral("enableDevicePage"));
    ui.aiThemeColor = text(object, QStringLiteral("aiThemeColor"));
    ui.deviceImages = text(object, QStringLiteral("deviceImages"));
    ui.mKeyGoogleEngine = flag(object, QStringLiteral("mKeyGoogleEngine"));
    return ui;
}
