#pragma once

#include "device/protocol/IdentificationSource.h"

#include <QString>

class DeviceConfigManger;
class RVUserInfoData;

// The identification entries of the held cloud configuration and of the loaded built-in one;
// builtInFolder is the "DeviceConfigs" folder the connected model's configuration is loaded
// from when none is.
class ConfiguredIdentificationSource : public IdentificationSource
{
public:
    ConfiguredIdentificationSource(
        DeviceConfigManger &configs, const RVUserInfoData &session, const QString &builtInFolder);

    QList<IdentificationModel> cloudIdentifications() const override;
    QList<IdentificationModel> builtInIdentifications() const override;
    void loadBuiltInConfigurationIfNone() override;

private:
    DeviceConfigManger &m_configs;
    QString m_builtInFolder;
    const RVUserInfoData &m_session;
};
