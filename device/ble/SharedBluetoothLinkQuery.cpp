/*
 * Forwards each question to the shared BluetoothService, looked up anew on every call; nothing is
 * cached, so the answers follow its current state.
 */
#include "device/ble/SharedBluetoothLinkQuery.h"

#include "device/ble/BluetoothService.h"

QStringList SharedBluetoothLinkQuery::serviceUuids() const
{
    return BluetoothService::sharedManager().serviceUuids();
}

bool SharedBluetoothLinkQuery::isNewAgreement() const
{
    return BluetoothService::sharedManager().isNewAgreement();
}

QString SharedBluetoothLinkQuery::writeCharacteristicUuid() const
{
    return BluetoothService::sharedManager().writeCharacteristicUuid();
}
