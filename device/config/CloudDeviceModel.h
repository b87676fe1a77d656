#pragma once

#include "device/config/ActionModel.h"
#include "device/config/DeviceTabModel.h"
#include "device/config/DriverSettingModel.h"
#include "device/config/IdentificationModel.h"
#include "device/config/UiPagesModel.h"
#include "device/config/UiSettingModel.h"
#include "device/config/UserSettingModel.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// An entry of a cloud configuration's "others" list: the fields of a built-in key action.
using OthersModel = ActionModel;

// The connected model's cloud configuration ("device.json" of the maker's API) as records.
// While the session holds one, the effective device settings read it instead of the
// built-in configuration.
struct CloudDeviceModel {
    UiSettingModel uiSetting;
    UserSettingModel userSetting;
    DriverSettingModel driverSetting;
    QList<OthersModel> others;
    QList<UiPagesModel> uiPages;
    std::optional<QList<DeviceTabModel>> deviceTabs; // absent: the built-in tabs apply
    QList<IdentificationModel> identification;

    static CloudDeviceModel fromJson(const QJsonObject &object);
};
