#pragma once

#include <QString>

class DeviceConfigManger;
class ServiceSettings;

// What the web view does with a navigation, by its fully encoded address; the first rule
// that matches decides. Blob addresses are read by the page and saved; file addresses are
// downloaded; an empty frame is refused; the user manual's own address and the platform
// vendor's site open in the browser; everything else loads. Who may have a download or the
// browser is the page's to judge.
class NavigationRules
{
public:
    enum class Action { ReadBlob, Download, Cancel, OpenExternally, Allow };

    NavigationRules(const DeviceConfigManger &config, const ServiceSettings &settings);

    Action decide(const QString &address) const;

private:
    const DeviceConfigManger &m_config;
    const ServiceSettings &m_settings;
};
