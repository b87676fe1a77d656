/*
 * Turns a cloud configuration's JSON object into records, handing each section to the reader of
 * its own model.
 */
#include "device/config/CloudDeviceModel.h"

#include "base/util/JsonFields.h"

CloudDeviceModel CloudDeviceModel::fromJson(const QJsonObject &object)
{
    using JsonFields::recordList;
    CloudDeviceModel model;
    // A missing section reads as an empty object, so its model is still built.
    model.uiSetting = UiSettingModel::fromJson(object.value(QStringLiteral("uiSetting")).toObject());
    model.userSetting = UserSettingModel::fromJson(object.value(QStringLiteral("userSetting")).toObject());
    model.driverSetting = DriverSettingModel::fromJson(object.value(QStringLiteral("driverSetting")).toObject());
    model.others = recordList<OthersModel>(object, QStringLiteral("others"));
    model.uiPages = recordList<UiPagesModel>(object, QStringLiteral("uiPages"));
    // Set only for a JSON array: an empty array gives an empty list, an absent one leaves the
    // optional unset.
    if (object.value(QStringLiteral("deviceTabs")).isArray())
        model.deviceTabs = recordList<DeviceTabModel>(object, QStringLiteral("deviceTabs"));
    model.identification = recordList<IdentificationModel>(object, QStringLiteral("identification"));
    return model;
}
