#pragma once

#include "platform/BleCentral.h"
#include "platform/linux/BluezObjectTree.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

class QDBusMessage;

namespace platform
{

// The central role on BlueZ over D-Bus ("org.bluez"). A peripheral is a Device1 object,
// named by its object path; "connected to the system" is its Connected property. The
// adapter's Powered property gives the state; no BlueZ or no adapter is "unsupported",
// an access denial "unauthorised".
class BluezCentral : public QObject, public BleCentral
{
    Q_OBJECT

public:
    explicit BluezCentral(const QDBusConnection &bus, QObject *parent = nullptr);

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

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage &message);
    void onInterfacesRemoved(const QDBusMessage &message);
    void onPropertiesChanged(const QDBusMessage &message);

private:
    using Reply = std::function<void(const QDBusMessage &reply)>;
    using Event = std::function<void(BleCentralDelegate &)>;

    void start();
    void loadObjects();
    void bluezGone();
    BleState currentState() const;
    void updateState();
    void forgetPeripherals();
    void forgetPeripheral(const QString &peripheral);
    void peripheralLost(const QString &peripheral);
    void reportServices(const QString &peripheral);
    BleCharacteristic characteristicAt(const QString &path) const;
    QString peripheralOf(const QString &characteristicPath) const;
    void call(
        const QString &path, const char *interface, const char *method, const QVariantList &arguments, Reply done = {});
    void post(Event event);

    QDBusConnection m_bus;
    BluezObjectTree m_objects;
    BleCentralDelegate *m_delegate = nullptr;
    bool m_started = false;
    bool m_loaded = false;
    std::optional<BleState> m_loadFailure;
    BleState m_state = BleState::Unknown;
    QSet<QString> m_connected; // peripherals this central connected
    QSet<QString> m_connecting;
    QSet<QString> m_awaitingServices;
    QSet<QString> m_notifying; // characteristic paths
};

} // namespace platform
