#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform
{

// The adapter's state, numbered as the link logs it.
enum class BleState {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2, // no Bluetooth stack or no adapter
    Unauthorized = 3, // the stack refuses this process
    PoweredOff = 4,
    PoweredOn = 5,
};

// Characteristic property bits, as a characteristic declaration carries them.
namespace BleProperty
{
inline constexpr quint8 Broadcast = 0x01;
inline constexpr quint8 Read = 0x02;
inline constexpr quint8 WriteWithoutResponse = 0x04;
inline constexpr quint8 Write = 0x08;
inline constexpr quint8 Notify = 0x10;
inline constexpr quint8 Indicate = 0x20;
inline constexpr quint8 AuthenticatedSignedWrites = 0x40;
inline constexpr quint8 ExtendedProperties = 0x80;
} // namespace BleProperty

enum class BleWriteType { WithResponse, WithoutResponse };

// UUID texts are in the canonical form of bleUuidText() (platform/BleUuid.h).
struct BlePeripheral {
    QString identifier; // stable while the central lives
    QString name;
    QStringList serviceUuids; // the services the system knows the peripheral offers
};

struct BleService {
    QString handle; // the central's reference to this service
    QString uuid;
};

struct BleCharacteristic {
    QString handle; // the central's reference to this characteristic
    QString uuid;
    quint8 properties = 0; // BleProperty bits

    bool has(quint8 property) const { return (properties & property) != 0; }
};

// What a central reports, always on the main thread and never from inside the call that
// caused it. An empty error text means success.
class BleCentralDelegate
{
public:
    virtual ~BleCentralDelegate() = default;

    virtual void centralManagerDidUpdateState(BleState state) = 0;
    virtual void didConnectPeripheral(const QString &peripheral) = 0;
    virtual void didFailToConnectPeripheral(const QString &peripheral, const QString &error) = 0;
    // Only for a peripheral that this central had connected.
    virtual void didDisconnectPeripheral(const QString &peripheral, const QString &error) = 0;
    virtual void didDiscoverServices(const QString &peripheral, const QList<BleService> &services, const QString &error)
        = 0;
    virtual void didDiscoverCharacteristicsForService(const QString &peripheral, const BleService &service,
        const QList<BleCharacteristic> &characteristics, const QString &error)
        = 0;
    virtual void didUpdateNotificationStateForCharacteristic(
        const QString &peripheral, const BleCharacteristic &characteristic, const QString &error)
        = 0;
    // A notification or the answer to a read.
    virtual void didUpdateValueForCharacteristic(const QString &peripheral, const BleCharacteristic &characteristic,
        const QByteArray &value, const QString &error)
        = 0;
    virtual void didWriteValueForCharacteristic(
        const QString &peripheral, const BleCharacteristic &characteristic, const QString &error)
        = 0;
};

// The Bluetooth LE central role. It does not scan: it finds peripherals that the system
// has already connected. Peripherals are named by their identifier.
class BleCentral
{
public:
    virtual ~BleCentral() = default;

    // The first delegate starts the central; every delegate is told the state soon after
    // it is set. Null stops the reports.
    virtual void setDelegate(BleCentralDelegate *delegate) = 0;
    virtual BleState state() const = 0;

    // The peripherals connected to the system that offer any of the given services.
    virtual QList<BlePeripheral> retrieveConnectedPeripherals(const QStringList &serviceUuids) = 0;
    virtual void connectPeripheral(const QString &peripheral) = 0;
    // This application stops using the peripheral; the system's own connection stays.
    // Nothing is reported.
    virtual void cancelPeripheralConnection(const QString &peripheral) = 0;

    virtual void discoverServices(const QString &peripheral) = 0;
    virtual void discoverCharacteristics(const QString &peripheral, const BleService &service) = 0;
    virtual void setNotifyValue(bool enabled, const QString &peripheral, const BleCharacteristic &characteristic) = 0;
    virtual void readValue(const QString &peripheral, const BleCharacteristic &characteristic) = 0;
    virtual void writeValue(
        const QByteArray &value, const QString &peripheral, const BleCharacteristic &characteristic, BleWriteType type)
        = 0;
};

} // namespace platform
