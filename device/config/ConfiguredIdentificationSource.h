#pragma once

#include "device/protocol/IdentificationSource.h"

class DeviceConfigManger;
class RVUserInfoData;

// The identification entries of the held cloud configuration and of the loaded built-in one.
class ConfiguredIdentificationSource : public IdentificationSource
{
public:
    ConfiguredIdentificationSource(const DeviceConfigManger &configs, const RVUserInfoData &session);

    QList<IdentificationModel> cloudIdentifications() const override;
    QList<IdentificationModel> builtInIdentifications() const override;

private:
    const DeviceConfigManger &m_configs;
    const RVUserInfoData &m_session;
};
