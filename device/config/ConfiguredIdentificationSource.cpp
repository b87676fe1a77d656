/*
 * Supplies identification entries from two places, the cloud configuration held by the session and
 * the built-in one held by the configuration manager, reading them anew on each call.
 */
#include "device/config/ConfiguredIdentificationSource.h"

#include "base/session/RVUserInfoData.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DeviceConfigManger.h"

ConfiguredIdentificationSource::ConfiguredIdentificationSource(
    DeviceConfigManger &configs, const RVUserInfoData &session, const QString &builtInFolder)
    : m_configs(configs)
    , m_builtInFolder(builtInFolder)
    , m_session(session)
{
}

// Without a cloud configuration the list is empty.
QList<IdentificationModel> ConfiguredIdentificationSource::cloudIdentifications() const
{
    const auto cloud = m_session.deviceModel();
    return cloud ? cloud->identification : QList<IdentificationModel> {};
}

QList<IdentificationModel> ConfiguredIdentificationSource::builtInIdentifications() const
{
    return m_configs.localModel().identification;
}

// The check keeps a built-in configuration that is already loaded from being loaded again.
void ConfiguredIdentificationSource::loadBuiltInConfigurationIfNone()
{
    if (!m_configs.isLocalFile())
        m_configs.listFilesAndDirectoriesAt(m_builtInFolder);
}
