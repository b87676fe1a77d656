#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Settings of the desktop application in a cloud configuration.
struct DriverSettingModel {
    QString titleTextColor;
    QString systemListenMode;
    std::optional<QString> backgroundColor; // theme colour; absent: the standard one
    bool mKeyShortClick = false; // a long press of the M key runs its long-press function
    QString displayName;
    QString enableTabButtons;
    QString deviceCreateMode;
    QString edition;
    bool showHiddenTab = false; // the user may add and edit web tabs
    QString useProxy;
    QJsonArray searchEngineFilter;
    QJsonArray outModeFilter;
    QString titleText;
    QString device;
    QString typingBackColor;

    static DriverSettingModel fromJson(const QJsonObject &object);
};
