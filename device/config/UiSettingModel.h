#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// Product and interface settings of a cloud configuration. Fields the application does
// not read are kept for completeness; the pages read them from the raw JSON.
struct UiSettingModel {
    QString hiddenSubModuleUi;
    QString productDesc1;
    std::optional<QStringList> customMenu; // home-menu item codes; absent: the standard menu
    QString productDesc2;
    QString userManual; // address of the user manual
    QString aiUIMode;
    QString hasGuidePage;
    QString productName;
    QString emailAddress;
    QString ledControl;
    QString pptMode;
    QString enableDevicePage;
    QString aiThemeColor;
    QString deviceImages; // address of the model's image package
    bool mKeyGoogleEngine = false; // the M key's search opens Google rather than Baidu

    static UiSettingModel fromJson(const QJsonObject &object);
};
