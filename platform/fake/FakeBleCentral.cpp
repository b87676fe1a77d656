/*
 * Plays the system's Bluetooth central from a list of scripted peripherals. Requests are recorded
 * or looked up at once, but their answers are closures that post appends to a queue, and the
 * delegate hears nothing until deliverAll runs them. The answers are worked out when the request
 * is made, so later changes to a peripheral do not alter what is already queued. Several requests
 * about an unknown identifier are dropped without an answer.
 */
#include "platform/fake/FakeBleCentral.h"

#include "platform/BleUuid.h"

#include <algorithm>

namespace platform
{

namespace
{

// A template so that const and non-const lists both work; callers must compare the result with
// end() before using it.
template<typename List>
auto findPeripheral(List &peripherals, const QString &identifier)
{
    return std::find_if(peripherals.begin(), peripherals.end(),
        [&identifier](const auto &peripheral) { return peripheral.info.identifier == identifier; });
}

} // namespace

void FakeBleCentral::setDelegate(BleCentralDelegate *delegate)
{
    m_delegate = delegate;
    // The state is captured now; a setState before delivery adds a second event instead of
    // changing this one.
    if (delegate)
        post([state = m_state](BleCentralDelegate &to) { to.centralManagerDidUpdateState(state); });
}

QList<BlePeripheral> FakeBleCentral::retrieveConnectedPeripherals(const QStringList &serviceUuids)
{
    QList<BlePeripheral> found;
    for (const Peripheral &peripheral : m_peripherals) {
        // An empty list of UUIDs matches no peripheral. Only the requested UUID goes through
        // bleUuidText, so the scripted ones must already be in the form it returns.
        const bool offersOne = std::any_of(serviceUuids.begin(), serviceUuids.end(),
            [&peripheral](const QString &uuid) { return peripheral.info.serviceUuids.contains(bleUuidText(uuid)); });
        if (peripheral.connectedToSystem && offersOne)
            found << peripheral.info;
    }
    return found;
}

void FakeBleCentral::connectPeripheral(const QString &identifier)
{
    connectRequests << identifier;
    const auto peripheral = findPeripheral(m_peripherals, identifier);
    QString error;
    if (peripheral == m_peripherals.end() || !peripheral->connectedToSystem)
        error = QStringLiteral("The peripheral is not connected to the system.");
    else
        error = peripheral->connectError;
    // The set changes at request time, before the delegate hears of the connection. Cancelling
    // before deliverAll empties it again but leaves the queued didConnectPeripheral in place.
    if (error.isEmpty())
        connected.insert(identifier);
    post([identifier, error](BleCentralDelegate &to) {
        if (error.isEmpty())
            to.didConnectPeripheral(identifier);
        else
            to.didFailToConnectPeripheral(identifier, error);
    });
}

void FakeBleCentral::cancelPeripheralConnection(const QString &identifier)
{
    // Recorded even when there was no connection; no event is posted, so the delegate is not told.
    cancelledConnections << identifier;
    connected.remove(identifier);
}

void FakeBleCentral::discoverServices(const QString &identifier)
{
    const auto peripheral = findPeripheral(m_peripherals, identifier);
    if (peripheral == m_peripherals.end())
        return;
    QList<BleService> services;
    for (const Service &service : peripheral->services)
        services << service.service;
    const QString error = peripheral->servicesError;
    // A scripted error replaces the result: the delegate gets the error with an empty list, never
    // both.
    if (!error.isEmpty())
        services.clear();
    post(
        [identifier, services, error](BleCentralDelegate &to) { to.didDiscoverServices(identifier, services, error); });
}

void FakeBleCentral::discoverCharacteristics(const QString &identifier, const BleService &service)
{
    const auto peripheral = findPeripheral(m_peripherals, identifier);
    if (peripheral == m_peripherals.end())
        return;
    for (const Service &candidate : peripheral->services) {
        // Matched by handle, not UUID, so two services with the same UUID stay distinct. A handle
        // that matches nothing gets no answer.
        if (candidate.service.handle == service.handle) {
            post([identifier, service, characteristics = candidate.characteristics](BleCentralDelegate &to) {
                to.didDiscoverCharacteristicsForService(identifier, service, characteristics, {});
            });
        }
    }
}

void FakeBleCentral::setNotifyValue(bool enabled, const QString &identifier, const BleCharacteristic &characteristic)
{
    notifyChanges << NotifyChange { identifier, characteristic.uuid, enabled };
    post([identifier, characteristic](BleCentralDelegate &to) {
        to.didUpdateNotificationStateForCharacteristic(identifier, characteristic, {});
    });
}

void FakeBleCentral::readValue(const QString &identifier, const BleCharacteristic &characteristic)
{
    reads << characteristic.uuid;
    // The value delivered is empty in both cases and only the error differs. A test that wants
    // data to arrive uses notify, which ends in the same delegate method.
    const QString error
        = characteristic.has(BleProperty::Read) ? QString() : QStringLiteral("Reading is not permitted.");
    post([identifier, characteristic, error](
             BleCentralDelegate &to) { to.didUpdateValueForCharacteristic(identifier, characteristic, {}, error); });
}

void FakeBleCentral::writeValue(
    const QByteArray &value, const QString &identifier, const BleCharacteristic &characteristic, BleWriteType type)
{
    writes << Write { identifier, characteristic.uuid, value, type };
    // Other write types are recorded but get no answer.
    if (type == BleWriteType::WithResponse) {
        post([identifier, characteristic](
                 BleCentralDelegate &to) { to.didWriteValueForCharacteristic(identifier, characteristic, {}); });
    }
}

void FakeBleCentral::deliverAll()
{
    while (!m_queue.empty()) {
        // The event leaves the queue before it runs, so requests made by the delegate line up
        // behind the remaining events and the loop reaches them too.
        auto event = std::move(m_queue.front());
        m_queue.pop_front();
        // Without a delegate the events are discarded, not kept for a later one.
        if (m_delegate)
            event(*m_delegate);
    }
}

void FakeBleCentral::setState(BleState state)
{
    m_state = state;
    post([state](BleCentralDelegate &to) { to.centralManagerDidUpdateState(state); });
}

void FakeBleCentral::addPeripheral(const Peripheral &peripheral)
{
    m_peripherals << peripheral;
}

void FakeBleCentral::setConnectedToSystem(const QString &identifier, bool isConnected)
{
    const auto peripheral = findPeripheral(m_peripherals, identifier);
    if (peripheral == m_peripherals.end())
        return;
    peripheral->connectedToSystem = isConnected;
    // remove returns true only if this central had connected the peripheral, so losing it twice
    // reports one disconnection.
    if (!isConnected && connected.remove(identifier))
        post([identifier](BleCentralDelegate &to) { to.didDisconnectPeripheral(identifier, {}); });
}

void FakeBleCentral::notify(const QString &identifier, const QString &characteristicUuid, const QByteArray &value)
{
    const BleCharacteristic *found = characteristic(identifier, characteristicUuid);
    if (!found)
        return;
    // The closure copies the characteristic because the pointer leads into m_peripherals, which
    // may change before delivery.
    post([identifier, found = *found, value](
             BleCentralDelegate &to) { to.didUpdateValueForCharacteristic(identifier, found, value, {}); });
}

void FakeBleCentral::post(std::function<void(BleCentralDelegate &)> event)
{
    m_queue.push_back(std::move(event));
}

const BleCharacteristic *FakeBleCentral::characteristic(const QString &identifier, const QString &uuid) const
{
    const auto peripheral = findPeripheral(m_peripherals, identifier);
    if (peripheral == m_peripherals.end())
        return nullptr;
    for (const Service &service : peripheral->services) {
        for (const BleCharacteristic &candidate : service.characteristics) {
            if (candidate.uuid == bleUuidText(uuid))
                return &candidate;
        }
    }
    return nullptr;
}

} // namespace platform
