#pragma once

#include <QJsonArray>
#include <QString>

#include <functional>
#include <optional>

class DeviceConfigManger;
class DpiManger;
class LanguageManger;
class RVAuthorizeManager;
class RVUserInfoData;

// The diagnostic status list: twelve rows {"item","status","timestamp"}, read from their
// sources when the list is built. Keeps no state. Main thread.
class AppStatusManage
{
public:
    struct Sources {
        QString applicationPath;
        const LanguageManger &language;
        const DeviceConfigManger &config;
        RVUserInfoData &session;
        const DpiManger &dpi;
        RVAuthorizeManager &authorize;
        // Whether the clock was in time at the last server clock check; nullopt before one.
        std::function<std::optional<bool>()> lastClockCheck;
    };

    explicit AppStatusManage(const Sources &sources);

    QJsonArray getStatusList() const;

private:
    Sources m_sources;
};
