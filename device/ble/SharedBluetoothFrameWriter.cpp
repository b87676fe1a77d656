/*
 * Looks up the shared BluetoothService for each frame and forwards it.
 */
#include "device/ble/SharedBluetoothFrameWriter.h"

#include "device/ble/BluetoothService.h"

void SharedBluetoothFrameWriter::sendData(const QByteArray &frame)
{
    BluetoothService::sharedManager().sendData(frame);
}
