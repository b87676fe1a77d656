/*
 * Drives Bluetooth LE devices through BlueZ by keeping a local copy of its D-Bus object tree and
 * turning changes in it into delegate events. The first delegate starts it: signals are
 * subscribed, then the whole tree is loaded, and later signals keep the copy current. Queries such
 * as service discovery are answered from that copy, while connecting, reading, writing and
 * subscribing go out as asynchronous calls. Results reach the delegate through post(), which
 * queues them on the event loop. The sets of connected, awaiting and notifying paths decide which
 * replies and signals are still of interest.
 */
#include "platform/linux/BluezCentral.h"

#include "platform/BleUuid.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <algorithm>

namespace platform
{

namespace
{

const QString kBluez = QStringLiteral("org.bluez");
constexpr const char *kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char *kProperties = "org.freedesktop.DBus.Properties";
constexpr const char *kAdapter = "org.bluez.Adapter1";
constexpr const char *kDevice = "org.bluez.Device1";
constexpr const char *kService = "org.bluez.GattService1";
constexpr const char *kCharacteristic = "org.bluez.GattCharacteristic1";

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Gives an empty string for anything but an error reply; the callers take empty to mean success.
QString errorText(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {};
    return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

// Combines the flags into one bit mask, so "read" and "notify" give Read | Notify. A flag missing
// from the table adds nothing.
quint8 propertiesFromFlags(const QStringList &flags)
{
    static const QMap<QString, quint8> bits = {
        { QStringLiteral("broadcast"), BleProperty::Broadcast },
        { QStringLiteral("read"), BleProperty::Read },
        { QStringLiteral("write-without-response"), BleProperty::WriteWithoutResponse },
        { QStringLiteral("write"), BleProperty::Write },
        { QStringLiteral("notify"), BleProperty::Notify },
        { QStringLiteral("indicate"), BleProperty::Indicate },
        { QStringLiteral("authenticated-signed-writes"), BleProperty::AuthenticatedSignedWrites },
        { QStringLiteral("extended-properties"), BleProperty::ExtendedProperties },
    };
    quint8 properties = 0;
    for (const QString &flag : flags)
        properties |= bits.value(flag, 0);
    return properties;
}

// Wanted and offered UUIDs both pass through here before they are compared as strings, so both
// sides have the same spelling.
QStringList canonicalUuids(const QStringList &uuids)
{
    QStringList canonical;
    for (const QString &uuid : uuids)
        canonical << bleUuidText(uuid);
    return canonical;
}

} // namespace

BluezCentral::BluezCentral(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

// The first non-null delegate starts the D-Bus work, and later ones reuse it. Null only stops
// delivery: the object tree is still kept up to date.
void BluezCentral::setDelegate(BleCentralDelegate *delegate)
{
    m_delegate = delegate;
    if (!delegate)
        return;
    if (!m_started)
        start();
    // updateState() reports only changes, so a delegate set later would otherwise not learn the
    // present state. Unknown is left out because the first load will settle it.
    if (m_state != BleState::Unknown)
        post([state = m_state](BleCentralDelegate &to) { to.centralManagerDidUpdateState(state); });
}

// Subscribes before it loads, so that an object which appears while the load is under way is not
// missed. Without a bus connection it only reports the state, and since m_started stays set it
// does not try again.
void BluezCentral::start()
{
    m_started = true;
    if (!m_bus.isConnected()) {
        updateState();
        return;
    }
    m_bus.connect(kBluez, QStringLiteral("/"), text(kObjectManager), QStringLiteral("InterfacesAdded"), this,
        SLOT(onInterfacesAdded(QDBusMessage)));
    m_bus.connect(kBluez, QStringLiteral("/"), text(kObjectManager), QStringLiteral("InterfacesRemoved"), this,
        SLOT(onInterfacesRemoved(QDBusMessage)));
    // Every object's changes: devices, adapters and characteristic values.
    m_bus.connect(kBluez, QString(), text(kProperties), QStringLiteral("PropertiesChanged"), this,
        SLOT(onPropertiesChanged(QDBusMessage)));
    auto *watcher = new QDBusServiceWatcher(
        kBluez, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    // Covers a BlueZ that starts after this application or restarts: the tree is then loaded
    // afresh.
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &BluezCentral::loadObjects);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &BluezCentral::bluezGone);
    loadObjects();
}

// Asks for all objects at once and returns before the answer arrives; until the first answer the
// state stays Unknown. A failure empties the tree, so no stale device is offered.
void BluezCentral::loadObjects()
{
    call(QStringLiteral("/"), kObjectManager, "GetManagedObjects", {}, [this](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            qWarning("BlueZ does not answer: %s", qUtf8Printable(errorText(reply)));
            m_loaded = false;
            m_objects.clear();
            // Only a denied access means Unauthorized. Any other error, such as BlueZ not running,
            // counts as Unsupported.
            m_loadFailure = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied")
                ? BleState::Unauthorized
                : BleState::Unsupported;
        } else {
            m_objects.load(reply.arguments().value(0).value<QDBusArgument>());
            m_loaded = true;
            // Without this an earlier failure would keep overriding the loaded tree in
            // currentState().
            m_loadFailure.reset();
        }
        updateState();
    });
}

void BluezCentral::bluezGone()
{
    m_loaded = false;
    m_objects.clear();
    m_loadFailure = BleState::Unsupported;
    updateState();
}

// Derives the state afresh, and the order matters: a missing bus or a failed load must win over
// the adapters, because the tree is then empty and says nothing about them.
BleState BluezCentral::currentState() const
{
    if (!m_bus.isConnected())
        return BleState::Unsupported;
    if (m_loadFailure)
        return *m_loadFailure;
    if (!m_loaded)
        return BleState::Unknown;
    const QStringList adapters = m_objects.paths(text(kAdapter));
    if (adapters.isEmpty())
        return BleState::Unsupported;
    // One powered adapter is enough: with two adapters, one off and one on, the state is
    // PoweredOn.
    const bool powered = std::any_of(adapters.begin(), adapters.end(), [this](const QString &adapter) {
        return m_objects.property(adapter, text(kAdapter), QStringLiteral("Powered")).toBool();
    });
    return powered ? BleState::PoweredOn : BleState::PoweredOff;
}

// Called after whatever may affect the state; an unchanged result ends here, so callers need not
// check whether anything relevant happened.
void BluezCentral::updateState()
{
    const BleState state = currentState();
    if (state == m_state)
        return;
    // Like any central, peripherals do not outlive the powered-on state.
    if (m_state == BleState::PoweredOn)
        forgetPeripherals();
    m_state = state;
    post([state](BleCentralDelegate &to) { to.centralManagerDidUpdateState(state); });
}

// Posts no disconnect events; the state change that follows tells the delegate. m_connecting is
// left alone because the reply to each Connect call removes its own entry.
void BluezCentral::forgetPeripherals()
{
    m_connected.clear();
    m_awaitingServices.clear();
    m_notifying.clear();
}

// Lists devices that the system already holds and that offer at least one of the wanted services:
// wanting A and B, a device with B and C matches. An empty list of wanted services therefore finds
// nothing.
QList<BlePeripheral> BluezCentral::retrieveConnectedPeripherals(const QStringList &serviceUuids)
{
    if (m_state != BleState::PoweredOn)
        return {};
    const QStringList wanted = canonicalUuids(serviceUuids);
    QList<BlePeripheral> found;
    for (const QString &device : m_objects.paths(text(kDevice))) {
        if (!m_objects.property(device, text(kDevice), QStringLiteral("Connected")).toBool())
            continue;
        const QStringList offered
            = canonicalUuids(m_objects.property(device, text(kDevice), QStringLiteral("UUIDs")).toStringList());
        if (std::none_of(
                offered.begin(), offered.end(), [&wanted](const QString &uuid) { return wanted.contains(uuid); }))
            continue;
        QString name = m_objects.property(device, text(kDevice), QStringLiteral("Name")).toString();
        // Name is optional in BlueZ, while Alias always has a value.
        if (name.isEmpty())
            name = m_objects.property(device, text(kDevice), QStringLiteral("Alias")).toString();
        found << BlePeripheral { device, name, offered };
    }
    return found;
}

// Ends in either didConnectPeripheral or didFailToConnectPeripheral, once BlueZ has replied. A
// repeated request during that time is ignored and shares the outcome of the first.
void BluezCentral::connectPeripheral(const QString &peripheral)
{
    // The link asks again every second while a call may still be on its way.
    if (m_connecting.contains(peripheral))
        return;
    m_connecting.insert(peripheral);
    call(peripheral, kDevice, "Connect", {}, [this, peripheral](const QDBusMessage &reply) {
        // Removed on success and failure alike, otherwise the peripheral could not be tried again.
        m_connecting.remove(peripheral);
        // A mouse that the system already holds may answer that it is connected.
        QString error
            = reply.errorName() == QLatin1String("org.bluez.Error.AlreadyConnected") ? QString() : errorText(reply);
        // The device may have been removed while the call was under way; marking it connected
        // would then leave an entry that no removal signal clears.
        if (error.isEmpty() && !m_objects.has(peripheral, text(kDevice)))
            error = QStringLiteral("The peripheral has gone.");
        if (!error.isEmpty()) {
            post([peripheral, error](BleCentralDelegate &to) { to.didFailToConnectPeripheral(peripheral, error); });
            return;
        }
        m_connected.insert(peripheral);
        post([peripheral](BleCentralDelegate &to) { to.didConnectPeripheral(peripheral); });
    });
}

void BluezCentral::cancelPeripheralConnection(const QString &peripheral)
{
    // Device1.Disconnect would take the mouse away from the whole system; only this
    // application's subscriptions end.
    const QString prefix = peripheral + QLatin1Char('/');
    for (const QString &characteristic : std::as_const(m_notifying)) {
        if (characteristic.startsWith(prefix))
            call(characteristic, kCharacteristic, "StopNotify", {});
    }
    // Must come after the loop, because it empties m_notifying of the very paths that the loop
    // needs. The delegate gets no disconnect event for its own cancellation.
    forgetPeripheral(peripheral);
}

// Matches characteristics by path, since they lie below their device. The slash keeps similar
// names apart: "/a/dev_1/" is no prefix of "/a/dev_12/service1/char2".
void BluezCentral::forgetPeripheral(const QString &peripheral)
{
    const QString prefix = peripheral + QLatin1Char('/');
    m_notifying.removeIf([&prefix](const QString &characteristic) { return characteristic.startsWith(prefix); });
    m_connected.remove(peripheral);
    m_awaitingServices.remove(peripheral);
}

// Answers at once from the tree if the services are resolved; otherwise the request waits in
// m_awaitingServices until onPropertiesChanged() sees ServicesResolved become true.
void BluezCentral::discoverServices(const QString &peripheral)
{
    if (!m_connected.contains(peripheral)) {
        post([peripheral](BleCentralDelegate &to) {
            to.didDiscoverServices(peripheral, {}, QStringLiteral("The peripheral is not connected."));
        });
        return;
    }
    // BlueZ publishes the GATT objects before it sets ServicesResolved.
    if (m_objects.property(peripheral, text(kDevice), QStringLiteral("ServicesResolved")).toBool())
        reportServices(peripheral);
    else
        m_awaitingServices.insert(peripheral);
}

// Serves both the immediate and the awaited case. Taking the peripheral off the waiting set first
// means a later ServicesResolved signal does not report again unasked.
void BluezCentral::reportServices(const QString &peripheral)
{
    m_awaitingServices.remove(peripheral);
    QList<BleService> services;
    for (const QString &path : m_objects.paths(text(kService), QStringLiteral("Device"), peripheral)) {
        services << BleService { path,
            bleUuidText(m_objects.property(path, text(kService), QStringLiteral("UUID")).toString()) };
    }
    post([peripheral, services](BleCentralDelegate &to) { to.didDiscoverServices(peripheral, services, {}); });
}

// Needs no D-Bus call, as the tree already holds the characteristics, yet the answer is still
// posted and so arrives after this method has returned. A service without matching objects gives
// an empty list and no error.
void BluezCentral::discoverCharacteristics(const QString &peripheral, const BleService &service)
{
    QList<BleCharacteristic> characteristics;
    for (const QString &path : m_objects.paths(text(kCharacteristic), QStringLiteral("Service"), service.handle))
        characteristics << characteristicAt(path);
    post([peripheral, service, characteristics](BleCentralDelegate &to) {
        to.didDiscoverCharacteristicsForService(peripheral, service, characteristics, {});
    });
}

BleCharacteristic BluezCentral::characteristicAt(const QString &path) const
{
    return {
        path,
        bleUuidText(m_objects.property(path, text(kCharacteristic), QStringLiteral("UUID")).toString()),
        propertiesFromFlags(m_objects.property(path, text(kCharacteristic), QStringLiteral("Flags")).toStringList()),
    };
}

// Climbs two links, from characteristic to service and from service to device, because a value
// signal carries only the characteristic's path.
QString BluezCentral::peripheralOf(const QString &characteristicPath) const
{
    const QString service
        = m_objects.pathProperty(characteristicPath, text(kCharacteristic), QStringLiteral("Service"));
    return m_objects.pathProperty(service, text(kService), QStringLiteral("Device"));
}

// Changes m_notifying before the call goes out and corrects it if the call fails. A failed stop is
// not restored, so its values stay ignored.
void BluezCentral::setNotifyValue(bool enabled, const QString &peripheral, const BleCharacteristic &characteristic)
{
    // Values that arrive before the answer already count.
    if (enabled)
        m_notifying.insert(characteristic.handle);
    else
        m_notifying.remove(characteristic.handle);
    call(characteristic.handle, kCharacteristic, enabled ? "StartNotify" : "StopNotify", {},
        [this, enabled, peripheral, characteristic](const QDBusMessage &reply) {
            const QString error = errorText(reply);
            if (!error.isEmpty() && enabled)
                m_notifying.remove(characteristic.handle);
            // The peripheral may have been cancelled or lost in the meantime; the delegate no
            // longer expects answers about it.
            if (!m_connected.contains(peripheral))
                return;
            post([peripheral, characteristic, error](BleCentralDelegate &to) {
                to.didUpdateNotificationStateForCharacteristic(peripheral, characteristic, error);
            });
        });
}

// The answer arrives through the same delegate method as a notification. The empty map is the
// options argument, which ReadValue requires even when there is nothing to set.
void BluezCentral::readValue(const QString &peripheral, const BleCharacteristic &characteristic)
{
    call(characteristic.handle, kCharacteristic, "ReadValue", { QVariantMap() },
        [this, peripheral, characteristic](const QDBusMessage &reply) {
            if (!m_connected.contains(peripheral))
                return;
            const QString error = errorText(reply);
            const QByteArray value = error.isEmpty() ? reply.arguments().value(0).toByteArray() : QByteArray();
            post([peripheral, characteristic, value, error](BleCentralDelegate &to) {
                to.didUpdateValueForCharacteristic(peripheral, characteristic, value, error);
            });
        });
}

// The write type becomes BlueZ's "type" option: "request" is acknowledged by the device, "command"
// is not. D-Bus replies in both cases, which is how a failed command can still be reported.
void BluezCentral::writeValue(
    const QByteArray &value, const QString &peripheral, const BleCharacteristic &characteristic, BleWriteType type)
{
    const bool withResponse = type == BleWriteType::WithResponse;
    const QVariantMap options { { QStringLiteral("type"),
        withResponse ? QStringLiteral("request") : QStringLiteral("command") } };
    call(characteristic.handle, kCharacteristic, "WriteValue", { value, options },
        [this, withResponse, peripheral, characteristic](const QDBusMessage &reply) {
            const QString error = errorText(reply);
            // A write without response is reported only when it failed.
            if (!m_connected.contains(peripheral) || (error.isEmpty() && !withResponse))
                return;
            post([peripheral, characteristic, error](
                     BleCentralDelegate &to) { to.didWriteValueForCharacteristic(peripheral, characteristic, error); });
        });
}

void BluezCentral::onInterfacesAdded(const QDBusMessage &message)
{
    const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
    m_objects.addInterfaces(path, message.arguments().value(1).value<QDBusArgument>());
    // The new object may be the first adapter, which ends the Unsupported state.
    updateState();
}

// Removes the interfaces from the tree first, then whatever depended on them. A lost device is
// handled before updateState(), which may clear m_connected and so hide that the device had been
// connected.
void BluezCentral::onInterfacesRemoved(const QDBusMessage &message)
{
    const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
    const QStringList interfaces = message.arguments().value(1).toStringList();
    m_objects.removeInterfaces(path, interfaces);
    m_notifying.remove(path);
    if (interfaces.contains(text(kDevice)) && m_connected.contains(path))
        peripheralLost(path);
    updateState();
}

// The signal carries the interface name, the changed values and the names of invalidated
// properties. The tree takes them in first, because the branches below read the new values from
// it.
void BluezCentral::onPropertiesChanged(const QDBusMessage &message)
{
    const QString path = message.path();
    const QString interface = message.arguments().value(0).toString();
    const QVariantMap changed = BluezObjectTree::toVariantMap(message.arguments().value(1));
    m_objects.changeProperties(path, interface, changed, message.arguments().value(2).toStringList());

    if (interface == text(kAdapter)) {
        updateState();
    } else if (interface == text(kDevice) && m_connected.contains(path)) {
        // Both tests are needed: a signal that changes only RSSI has no Connected entry, and its
        // missing value would read as false and look like a lost link.
        if (changed.contains(QStringLiteral("Connected")) && !changed.value(QStringLiteral("Connected")).toBool())
            peripheralLost(path);
        else if (changed.value(QStringLiteral("ServicesResolved")).toBool() && m_awaitingServices.contains(path))
            reportServices(path);
    } else if (interface == text(kCharacteristic) && changed.contains(QStringLiteral("Value"))
        && m_notifying.contains(path)) {
        // A characteristic can still be in m_notifying although its peripheral is not connected,
        // for instance when notifications were requested without a connection; its values are
        // dropped.
        const QString peripheral = peripheralOf(path);
        if (!m_connected.contains(peripheral))
            return;
        const QByteArray value = changed.value(QStringLiteral("Value")).toByteArray();
        post([peripheral, characteristic = characteristicAt(path), value](BleCentralDelegate &to) {
            to.didUpdateValueForCharacteristic(peripheral, characteristic, value, {});
        });
    }
}

// Clears the records right away rather than on delivery, so replies that come in before the
// delegate hears of the loss are already discarded.
void BluezCentral::peripheralLost(const QString &peripheral)
{
    forgetPeripheral(peripheral);
    post([peripheral](BleCentralDelegate &to) { to.didDisconnectPeripheral(peripheral, {}); });
}

// Sends without blocking and hands the reply, or the error in its place, to done, which may be
// empty. The watcher is a child of this object and the connection is bound to it, so done does not
// run after destruction.
void BluezCentral::call(
    const QString &path, const char *interface, const char *method, const QVariantList &arguments, Reply done)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kBluez, path, text(interface), text(method));
    message.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        // Deferred, because the watcher is still emitting the signal and its reply is read below.
        watcher->deleteLater();
        if (done)
            done(watcher->reply());
    });
}

// Queues the event even on the same thread, so the delegate is not called back in the middle of
// its own request and events keep their order. They capture copies, since the tree may change
// before delivery.
void BluezCentral::post(Event event)
{
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            // Checked on delivery: an event goes to the delegate set by then, or is dropped if
            // there is none.
            if (m_delegate)
                event(*m_delegate);
        },
        Qt::QueuedConnection);
}

} // namespace platform
