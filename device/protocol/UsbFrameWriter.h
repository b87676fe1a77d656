#pragma once

#include <QByteArray>

// Writes one command frame to the open USB mouse.
class UsbFrameWriter
{
public:
    virtual ~UsbFrameWriter() = default;

    virtual void sendHidData(const QByteArray &frame) = 0;
};

// Where no USB link takes part: frames go nowhere.
class NullUsbFrameWriter : public UsbFrameWriter
{
public:
    void sendHidData(const QByteArray &) override { }
};
