#pragma once

#include "device/config/ActionModel.h"
#include "device/config/DeviceTabModel.h"
#include "device/config/DisplayModel.h"
#include "device/config/IdentificationModel.h"
#include "device/config/SettingModel.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// A model's built-in "device.json" as records. Keys without a field here (the other
// pictures, "userManual", "buttons") are read from the parsed object itself.
struct LocalDeviceModel {
    bool showHiddenTab = false; // the user may add and edit web tabs
    bool mKeyShortClick = false; // a long press of the M key runs its long-press function
    bool mKeyGoogleEngine = false;
    QString device; // the model's name
    QString productDesc1;
    QString brandImage;
    QString titleImage;
    QString tabImage;
    QString productImage;
    QString backgroundColor; // six hexadecimal digits, with or without "#"
    QString typingBackColor;
    QString customMenu; // comma-separated home menu items
    QString settingMenu; // comma-separated settings menu items
    QString titleText;
    QString titleTextColor;
    QString hiddenMenu;
    DisplayModel displayName;
    SettingModel setting;
    QList<DeviceTabModel> devTab;
    QList<ActionModel> KeyAction;
    QList<IdentificationModel> identification;

    static LocalDeviceModel fromJson(const QJsonObject &object);
};
