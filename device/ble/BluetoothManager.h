#pragma once

#include "device/protocol/ConnectionDataManager.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Hands every value of the Bluetooth LE mouse on: to the report parser, or, while a
// firmware update over Bluetooth LE has installed its callback, to that callback only.
class BluetoothManager
{
public:
    // The value as lower-case hexadecimal text, and its bytes.
    using OtaUpdateBlock = std::function<void(const QString &hex, const QByteArray &bytes)>;

    static BluetoothManager &sharedBluetoothManager();

    explicit BluetoothManager(ConnectionDataManager &parser);
    BluetoothManager(const BluetoothManager &) = delete;
    BluetoothManager &operator=(const BluetoothManager &) = delete;

    void receivedMessage(const QByteArray &value);
    // An empty callback sends the values to the report parser again.
    void bleOtaUpdateCallBack(OtaUpdateBlock callback);

private:
    ConnectionDataManager &m_parser;
    OtaUpdateBlock m_otaUpdateBlock;
};
