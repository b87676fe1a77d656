#pragma once

#include "device/protocol/BleFrameWriter.h"

// The shared link as the command sender writes to it. Frames take this road only in
// Bluetooth LE mode, when the link exists already; creating the sender does not start it.
class SharedBluetoothFrameWriter : public BleFrameWriter
{
public:
    void sendData(const QByteArray &frame) override;
};
