/*
 * Sends each value down one of two roads, chosen by whether an update callback is stored at that
 * moment.
 */
#include "device/ble/BluetoothManager.h"
#include "base/util/SharedInstance.h"

#include "device/protocol/ReportBytes.h"

BluetoothManager &BluetoothManager::sharedBluetoothManager()
{
    return SharedInstance<BluetoothManager>::get();
}

BluetoothManager::BluetoothManager(ConnectionDataManager &parser)
    : m_parser(parser)
{
}

void BluetoothManager::receivedMessage(const QByteArray &value)
{
    if (m_otaUpdateBlock) {
        m_otaUpdateBlock(ReportBytes::hexText(value), value);
        return;
    }
    m_parser.beginProcessingTheConnectionData(value, true);
}

void BluetoothManager::bleOtaUpdateCallBack(OtaUpdateBlock callback)
{
    // Replaces the callback installed before, so one receiver at a time takes the values.
    m_otaUpdateBlock = std::move(callback);
}
