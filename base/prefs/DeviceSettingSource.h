#pragma once

#include <QString>
#include <QVariant>

// The connected model's default for a setting, where the user chose none: the device
// configuration answers it.
class DeviceSettingSource
{
public:
    virtual ~DeviceSettingSource() = default;
    virtual QVariant getDeviceSetting(const QString &key) const = 0;
};
