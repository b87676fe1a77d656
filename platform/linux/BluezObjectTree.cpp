/*
 * Keeps a nested map, object path to interface name to properties, that mirrors what a D-Bus
 * object manager reports. A full reply fills it through load(), later signals edit it in place,
 * and both decode their D-Bus data with readInterfaces(). The queries read the same map and answer
 * a missing object, interface or property with an empty value instead of an error. Nothing here
 * locks, so changes and queries must not overlap between threads.
 */
#include "platform/linux/BluezObjectTree.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace platform
{

void BluezObjectTree::clear()
{
    m_objects.clear();
}

void BluezObjectTree::load(const QDBusArgument &managedObjects)
{
    m_objects.clear();
    managedObjects.beginMap();
    while (!managedObjects.atEnd()) {
        QDBusObjectPath path;
        managedObjects.beginMapEntry();
        managedObjects >> path;
        // The key has to be read before the value: a QDBusArgument is a stream, and
        // readInterfaces() takes whatever comes next in the entry.
        m_objects.insert(path.path(), readInterfaces(managedObjects));
        managedObjects.endMapEntry();
    }
    managedObjects.endMap();
}

void BluezObjectTree::addInterfaces(const QString &path, const QDBusArgument &interfaces)
{
    const Interfaces added = readInterfaces(interfaces);
    // operator[] creates an object that is not known yet. For a known one the merge works by
    // interface: a repeated interface gets its whole property map replaced, the others stay.
    Interfaces &object = m_objects[path];
    for (auto it = added.begin(); it != added.end(); ++it)
        object.insert(it.key(), it.value());
}

void BluezObjectTree::removeInterfaces(const QString &path, const QStringList &interfaces)
{
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    for (const QString &interface : interfaces)
        object->remove(interface);
    // An object lives only as long as it has an interface, so emptied paths do not pile up.
    if (object->isEmpty())
        m_objects.erase(object);
}

void BluezObjectTree::changeProperties(
    const QString &path, const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
{
    const auto object = m_objects.find(path);
    // Without this check operator[] below would create the interface, and has() would report one
    // that was never added.
    if (object == m_objects.end() || !object->contains(interface))
        return;
    QVariantMap &properties = (*object)[interface];
    for (auto it = changed.begin(); it != changed.end(); ++it)
        properties.insert(it.key(), it.value());
    // Invalidated properties come without a new value; once removed they read as an invalid
    // QVariant, not as the old value.
    for (const QString &name : invalidated)
        properties.remove(name);
}

bool BluezObjectTree::has(const QString &path, const QString &interface) const
{
    const auto object = m_objects.find(path);
    return object != m_objects.end() && object->contains(interface);
}

QVariant BluezObjectTree::property(const QString &path, const QString &interface, const QString &name) const
{
    return m_objects.value(path).value(interface).value(name);
}

QString BluezObjectTree::pathProperty(const QString &path, const QString &interface, const QString &name) const
{
    const QVariant value = property(path, interface, name);
    // toString() gives an empty string for a QDBusObjectPath, so that type is unwrapped by hand.
    return value.metaType() == QMetaType::fromType<QDBusObjectPath>() ? value.value<QDBusObjectPath>().path()
                                                                      : value.toString();
}

QStringList BluezObjectTree::paths(const QString &interface) const
{
    QStringList found;
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if (it->contains(interface))
            found << it.key();
    }
    return found;
}

QStringList BluezObjectTree::paths(const QString &interface, const QString &parentProperty, const QString &parent) const
{
    QStringList found;
    for (const QString &path : paths(interface)) {
        // The match is exact. An object without parentProperty yields an empty string and so
        // matches only an empty parent.
        if (pathProperty(path, interface, parentProperty) == parent)
            found << path;
    }
    return found;
}

QVariantMap BluezObjectTree::toVariantMap(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

BluezObjectTree::Interfaces BluezObjectTree::readInterfaces(const QDBusArgument &argument)
{
    Interfaces interfaces;
    argument >> interfaces;
    return interfaces;
}

} // namespace platform
