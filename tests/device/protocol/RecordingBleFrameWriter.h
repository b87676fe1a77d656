#pragma once

#include "device/protocol/BleFrameWriter.h"

#include <QStringList>

namespace testsupport
{

// Keeps every frame written to the Bluetooth LE link, as hex.
class RecordingBleFrameWriter : public BleFrameWriter
{
public:
    void sendData(const QByteArray &frame) override { frames << QString::fromLatin1(frame.toHex()); }

    QStringList frames;
};

} // namespace testsupport
