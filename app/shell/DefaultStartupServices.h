#pragma once

#include "app/shell/StartupServices.h"

#include <QObject>

// The start-up services of the running application.
class DefaultStartupServices : public QObject, public StartupServices
{
    Q_OBJECT
public:
    void clearWebTabTable() override;
    void checkPermissionsAndStartEventTap() override;
    void loadDeviceConfigurations(const QString &folder) override;
    void requestOcrToken() override;
    void raceHosts(std::function<void()> done) override;
    void requestUiLanguageList(
        std::function<void(const QVariantMap &reply)> success, std::function<void()> failure) override;
    void setUiLanguageList(const QVariantList &list) override;
    void startDeviceLinks() override;
    bool bootUpSwitch() override;
    QString localizedString(const QString &source) override;
};
