#pragma once

#include "platform/BleCentral.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <functional>

namespace platform
{

// A scripted central. The test sets the state and the peripherals; requests are recorded
// and their answers, like every event, wait in a queue until deliverAll(), as a real
// central answers later on the main thread.
class FakeBleCentral : public BleCentral
{
public:
    struct Service {
        BleService service;
        QList<BleCharacteristic> characteristics;
    };
    struct Peripheral {
        BlePeripheral info;
        QList<Service> services;
        bool connectedToSystem = true;
        QString connectError;
        QString servicesError;
    };
    struct Write {
        QString peripheral;
        QString characteristicUuid;
        QByteArray value;
        BleWriteType type;
    };
    struct NotifyChange {
        QString peripheral;
        QString characteristicUuid;
        bool enabled;
    };

    void setDelegate(BleCentralDelegate *delegate) override;
    BleState state() const override { return m_state; }
    QList<BlePeripheral> retrieveConnectedPeripherals(const QStringList &serviceUuids) override;
    void connectPeripheral(const QString &peripheral) override;
    void cancelPeripheralConnection(const QString &peripheral) override;
    void discoverServices(const QString &peripheral) override;
    void discoverCharacteristics(const QString &peripheral, const BleService &service) override;
    void setNotifyValue(bool enabled, const QString &peripheral, const BleCharacteristic &characteristic) override;
    void readValue(const QString &peripheral, const BleCharacteristic &characteristic) override;
    void writeValue(const QByteArray &value, const QString &peripheral, const BleCharacteristic &characteristic,
        BleWriteType type) override;

    // Runs the queued answers and events, including those they cause, in order.
    void deliverAll();

    void setState(BleState state);
    void addPeripheral(const Peripheral &peripheral);
    // The system connects or loses the peripheral; losing it is reported when this
    // central had connected it.
    void setConnectedToSystem(const QString &peripheral, bool connected);
    // A notification of the characteristic with this UUID.
    void notify(const QString &peripheral, const QString &characteristicUuid, const QByteArray &value);

    QStringList connectRequests;
    QStringList cancelledConnections;
    QStringList reads; // characteristic UUIDs
    QList<Write> writes;
    QList<NotifyChange> notifyChanges;
    QSet<QString> connected; // by this central

private:
    void post(std::function<void(BleCentralDelegate &)> event);
    const BleCharacteristic *characteristic(const QString &peripheral, const QString &uuid) const;

    BleCentralDelegate *m_delegate = nullptr;
    BleState m_state = BleState::Unknown;
    QList<Peripheral> m_peripherals;
    std::deque<std::function<void(BleCentralDelegate &)>> m_queue;
};

} // namespace platform
