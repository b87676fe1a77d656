#pragma once

#include <QString>

// The full service UUID text of the connected Bluetooth LE mouse; empty without one.
class BleServiceUuid
{
public:
    virtual ~BleServiceUuid() = default;
    virtual const QString &uuid() const = 0;
};
