#pragma once

#include <QByteArray>

// Writes one command frame to the connected Bluetooth LE mouse.
class BleFrameWriter
{
public:
    virtual ~BleFrameWriter() = default;

    virtual void sendData(const QByteArray &frame) = 0;
};

// Until the Bluetooth LE link exists: frames go nowhere.
class NullBleFrameWriter : public BleFrameWriter
{
public:
    void sendData(const QByteArray &) override { }
};
