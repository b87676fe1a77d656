#pragma once

#include "base/session/RVUserInfoData.h"
#include "base/util/Scheduler.h"
#include "device/ble/BleServiceUuid.h"
#include "device/ble/BlueDeviceModel.h"
#include "device/ble/BluetoothManager.h"
#include "device/firmware/OtaLinks.h"
#include "device/protocol/BleFrameWriter.h"
#include "device/protocol/BleLinkQuery.h"
#include "platform/BleCentral.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The Bluetooth LE side of the link to the mouse. It does not scan: every second while no
// mouse is ready it asks for the peripherals that the system has connected and that offer
// a mouse service, connects them, picks their characteristics and subscribes to them.
// The first listed write characteristic makes the mouse ready; command frames are then
// written to it. Main thread only.
class BluetoothService : public platform::BleCentralDelegate,
                         public BleLinkQuery,
                         public BleFrameWriter,
                         public BleServiceUuid,
                         public OtaPeripheralWriter
{
public:
    static BluetoothService &sharedManager();

    BluetoothService(platform::BleCentral &central, BluetoothManager &manager, RVUserInfoData &session);
    ~BluetoothService() override;
    BluetoothService(const BluetoothService &) = delete;
    // Takes the central's events: the central starts.
    void start();
    BluetoothService &operator=(const BluetoothService &) = delete;

    // Writes one command frame, whole, to the mouse's write characteristic: with response
    // when it has the write property, else without response. Without a mouse the frame is
    // dropped silently.
    void sendData(const QByteArray &frame) override;
    // The same for a given peripheral and characteristic (the firmware update's writes).
    void sendData(
        const QByteArray &frame, const QString &peripheral, const platform::BleCharacteristic &characteristic) override;
    // Enters or leaves firmware mode: the firmware answers are subscribed while it lasts,
    // they are the only values handed on, and a write characteristic does not make a mouse
    // ready.
    void TestMethodWithState(bool state);

    bool isWaitingForConnect() const { return m_waitForConnectTimer.has_value(); }
    const std::optional<platform::BleCharacteristic> &writeCharacteristic() const { return m_writeCharacteristic; }
    const std::optional<QString> &discoveredPeripheral() const { return m_discoveredPeripheral; }
    const QList<BlueDeviceModel> &deviceList() const { return m_deviceList; }
    const QSet<QString> &pendingConnections() const { return m_pendingConnections; }
    // "0000<service UUID text>-0000-1000-8000-00805f9b34fb" of the last listed service.
    const QString &uuid() const override { return m_uuid; }
    bool connected() const { return m_connected; }
    const std::optional<platform::BleCharacteristic> &OTAReadCharacteristic() const { return m_OTAReadCharacteristic; }
    const std::optional<platform::BleCharacteristic> &OTAWriteCharacteristic() const
    {
        return m_OTAWriteCharacteristic;
    }
    bool isOTAWorking() const { return m_isOTAWorking; }

    // What the report parser asks.
    QStringList serviceUuids() const override;
    // False when the mouse offers the service FFF0 (the old report layout).
    bool isNewAgreement() const override { return m_isNewAgreement; }
    QString writeCharacteristicUuid() const override;

    void centralManagerDidUpdateState(platform::BleState state) override;
    void didConnectPeripheral(const QString &peripheral) override;
    void didFailToConnectPeripheral(const QString &peripheral, const QString &error) override;
    void didDisconnectPeripheral(const QString &peripheral, const QString &error) override;
    void didDiscoverServices(
        const QString &peripheral, const QList<platform::BleService> &services, const QString &error) override;
    void didDiscoverCharacteristicsForService(const QString &peripheral, const platform::BleService &service,
        const QList<platform::BleCharacteristic> &characteristics, const QString &error) override;
    void didUpdateNotificationStateForCharacteristic(
        const QString &peripheral, const platform::BleCharacteristic &characteristic, const QString &error) override;
    void didUpdateValueForCharacteristic(const QString &peripheral, const platform::BleCharacteristic &characteristic,
        const QByteArray &value, const QString &error) override;
    void didWriteValueForCharacteristic(
        const QString &peripheral, const platform::BleCharacteristic &characteristic, const QString &error) override;

private:
    void powerOn();
    void cancelPowerOnPause();
    void waitingForConnectMouse();
    void stopWaitingForConnectMouse();
    void retrievePeripheralWithUUIDString();
    void rememberDevice(const platform::BlePeripheral &peripheral);
    void peripheralHasbeenConnected();
    void peripheralHasbeenDisconnected();

    platform::BleCentral &m_central;
    BluetoothManager &m_manager;
    RVUserInfoData &m_session;

    std::optional<Scheduler::Token> m_waitForConnectTimer;
    std::optional<Scheduler::Token> m_powerOnPause;
    std::optional<platform::BleCharacteristic> m_writeCharacteristic;
    std::optional<QString> m_discoveredPeripheral;
    QList<BlueDeviceModel> m_deviceList;
    QSet<QString> m_pendingConnections;
    QString m_uuid;
    bool m_connected = false;
    bool m_isNewAgreement = false;
    std::optional<platform::BleCharacteristic> m_OTAReadCharacteristic;
    std::optional<platform::BleCharacteristic> m_OTAWriteCharacteristic;
    bool m_isOTAWorking = false;
    QHash<QString, QStringList> m_peripheralServices;
    QObject m_timerContext; // the poll and the delayed requests go with the link
};
