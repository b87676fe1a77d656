#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class QDBusArgument;

namespace platform
{

// A copy of the objects that BlueZ publishes through its ObjectManager (adapters, devices,
// GATT services and characteristics), kept current from its signals.
class BluezObjectTree
{
public:
    void clear();
    // The reply of GetManagedObjects, a{oa{sa{sv}}}; replaces everything.
    void load(const QDBusArgument &managedObjects);
    // InterfacesAdded: the object's interfaces with their properties, a{sa{sv}}.
    void addInterfaces(const QString &path, const QDBusArgument &interfaces);
    void removeInterfaces(const QString &path, const QStringList &interfaces);
    void changeProperties(
        const QString &path, const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

    bool has(const QString &path, const QString &interface) const;
    QVariant property(const QString &path, const QString &interface, const QString &name) const;
    // An object-path property as text.
    QString pathProperty(const QString &path, const QString &interface, const QString &name) const;
    // The objects that have the interface, in path order: BlueZ names GATT objects by
    // their handle, so this is the peripheral's order.
    QStringList paths(const QString &interface) const;
    QStringList paths(const QString &interface, const QString &parentProperty, const QString &parent) const;

    // A value that QtDBus left as a D-Bus argument (maps, nested containers) as a map.
    static QVariantMap toVariantMap(const QVariant &value);

private:
    using Interfaces = QMap<QString, QVariantMap>;

    static Interfaces readInterfaces(const QDBusArgument &argument);

    QMap<QString, Interfaces> m_objects;
};

} // namespace platform
