#pragma once

#include "platform/BleCentral.h"

#include <QByteArray>
#include <QString>

// The firmware loader on USB: one frame as one 64-byte output report.
class OtaLoaderWriter
{
public:
    virtual ~OtaLoaderWriter() = default;

    virtual void otaUpdateWith(const QByteArray &frame) = 0;
};

// A write of one frame to a characteristic of a Bluetooth LE peripheral, with response when
// the characteristic has the write property, else without.
class OtaPeripheralWriter
{
public:
    virtual ~OtaPeripheralWriter() = default;

    virtual void sendData(
        const QByteArray &frame, const QString &peripheral, const platform::BleCharacteristic &characteristic)
        = 0;
};
