#pragma once

#include "platform/BleCentral.h"

#include <QString>

// A peripheral that a poll found connected to the system and offering a mouse service.
struct BlueDeviceModel {
    platform::BlePeripheral peripheral;
    QString deviceName;
    QString identifier;
};
