/*
 * Tracks hidraw devices and carries reports to and from the opened ones. udev says which nodes
 * exist and when they come and go, hidapi supplies their properties, and HidrawNode does the
 * reading and writing. m_present holds the devices already announced, so that each arrival is
 * reported once and a removal can still describe its device. m_nodes holds the open nodes under
 * its own mutex, because writes may come from other threads. Monitoring, opening and closing
 * belong to the thread whose event loop serves the notifiers.
 */
#include "platform/linux/LinuxHidBackend.h"

#include "base/util/AppLog.h"

#include <QFile>

#include <hidapi.h>
#include <libudev.h>

namespace platform
{

namespace
{

constexpr const char *kSubsystem = "hidraw";

QString fromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

HidDeviceProperties propertiesOf(const hid_device_info &entry)
{
    HidDeviceProperties device;
    device.path = QFile::decodeName(entry.path);
    device.vendorId = entry.vendor_id;
    device.productId = entry.product_id;
    device.usagePage = entry.usage_page;
    device.usage = entry.usage;
    device.manufacturer = fromWide(entry.manufacturer_string);
    device.product = fromWide(entry.product_string);
    return device;
}

// hidapi lists a node once per top-level collection; its first entry describes the node.
QHash<QString, HidDeviceProperties> enumerateNodes()
{
    QHash<QString, HidDeviceProperties> nodes;
    // Zero for vendor and product matches every device.
    hid_device_info *all = hid_enumerate(0, 0);
    for (const hid_device_info *entry = all; entry; entry = entry->next) {
        const QString path = QFile::decodeName(entry->path);
        if (!nodes.contains(path))
            nodes.insert(path, propertiesOf(*entry));
    }
    // The entries own their strings, so the list is freed only after propertiesOf() has copied
    // them.
    hid_free_enumeration(all);
    return nodes;
}

// The last reference to a node may be dropped on a writing thread, but a QObject with a notifier
// must be destroyed on its own thread; deleteLater() hands the deletion over to that thread's
// event loop.
void deleteOnItsThread(HidrawNode *node)
{
    node->deleteLater();
}

} // namespace

LinuxHidBackend::LinuxHidBackend()
    : m_udev(udev_new())
{
}

LinuxHidBackend::~LinuxHidBackend()
{
    // Closed explicitly, since dropping the references merely schedules the deletion and would
    // leave the descriptors open until then.
    for (const auto &node : std::as_const(m_nodes))
        node->close();
    // The notifier goes before the monitor, whose release closes the descriptor it watches. The
    // udev context goes last.
    m_monitorNotifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

void LinuxHidBackend::startMonitoring(DeviceCallback arrived, DeviceCallback removed)
{
    m_arrived = std::move(arrived);
    m_removed = std::move(removed);
    if (!m_udev) {
        AppLog("udev is not available: no HID devices");
        return;
    }
    // The monitor listens before the scan, so no device falls between the two.
    startUdevMonitor();
    reportPresentDevices();
}

void LinuxHidBackend::startUdevMonitor()
{
    // The "udev" source delivers events after the udev rules have run, so the node exists with its
    // final permissions when "add" arrives.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        AppLog("Cannot watch for HID devices being plugged in or out; only those present now are seen");
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        // Set to null so that the destructor does not release the monitor a second time.
        m_monitor = nullptr;
        return;
    }
    m_monitorNotifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    connect(m_monitorNotifier.get(), &QSocketNotifier::activated, this, &LinuxHidBackend::receiveUdevEvent);
}

void LinuxHidBackend::reportPresentDevices()
{
    udev_enumerate *scan = udev_enumerate_new(m_udev);
    if (!scan)
        return;
    udev_enumerate_add_match_subsystem(scan, kSubsystem);
    udev_enumerate_scan_devices(scan);
    QStringList paths;
    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(scan))
    {
        udev_device *device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        // A device may have no node. The string belongs to the device and is therefore copied
        // before the unref below.
        if (const char *node = udev_device_get_devnode(device))
            paths << QFile::decodeName(node);
        udev_device_unref(device);
    }
    udev_enumerate_unref(scan);

    const QHash<QString, HidDeviceProperties> nodes = enumerateNodes();
    for (const QString &path : std::as_const(paths)) {
        const auto found = nodes.constFind(path);
        // udev and hidapi are asked at different moments; a device that hidapi does not list, for
        // example one just unplugged, is left out.
        if (found == nodes.constEnd() || m_present.contains(path))
            continue;
        m_present.insert(path, *found);
        m_arrived(*found);
    }
}

void LinuxHidBackend::receiveUdevEvent()
{
    // One event is taken per activation; the notifier fires again while more are waiting.
    udev_device *device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const char *action = udev_device_get_action(device);
    const char *node = udev_device_get_devnode(device);
    if (action && node) {
        const QString path = QFile::decodeName(node);
        // Other actions, such as "change" or "bind", are ignored.
        if (qstrcmp(action, "add") == 0)
            deviceAdded(path);
        else if (qstrcmp(action, "remove") == 0)
            deviceRemoved(path);
    }
    udev_device_unref(device);
}

void LinuxHidBackend::deviceAdded(const QString &path)
{
    // A device plugged in while monitoring starts can be found by the scan and also wait as an
    // "add" event; the second report stops here.
    if (m_present.contains(path))
        return;
    const QHash<QString, HidDeviceProperties> nodes = enumerateNodes();
    const auto found = nodes.constFind(path);
    if (found == nodes.constEnd())
        return;
    m_present.insert(path, *found);
    m_arrived(*found);
}

void LinuxHidBackend::deviceRemoved(const QString &path)
{
    const auto found = m_present.constFind(path);
    if (found == m_present.constEnd())
        return;
    // Copied because erasing the entry invalidates the iterator, and the callback still needs the
    // properties.
    const HidDeviceProperties device = *found;
    m_present.erase(found);
    // The node is closed before the callback runs, so writes to this path already fail by then.
    closeNode(path);
    m_removed(device);
}

bool LinuxHidBackend::open(const QString &path, ReportCallback onReport)
{
    // A path has at most one open node. Reopening closes the old one first, and it stays closed if
    // the new open fails.
    closeNode(path);
    QString error;
    std::unique_ptr<HidrawNode> opened = HidrawNode::open(path, std::move(onReport), error);
    if (!opened) {
        AppLog("Cannot open %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    QMutexLocker locker(&m_nodesMutex);
    m_nodes.insert(path, std::shared_ptr<HidrawNode>(opened.release(), deleteOnItsThread));
    return true;
}

bool LinuxHidBackend::writeOutputReport(const QString &path, const QByteArray &report)
{
    // The shared pointer keeps the node alive during the write without holding the map's lock, so
    // a slow device does not hold up the others. If the node is closed in the meantime, its
    // write() returns false.
    const std::shared_ptr<HidrawNode> target = node(path);
    return target && target->write(report);
}

void LinuxHidBackend::close(const QString &path)
{
    closeNode(path);
}

std::shared_ptr<HidrawNode> LinuxHidBackend::node(const QString &path)
{
    QMutexLocker locker(&m_nodesMutex);
    return m_nodes.value(path);
}

void LinuxHidBackend::closeNode(const QString &path)
{
    std::shared_ptr<HidrawNode> closing;
    {
        QMutexLocker locker(&m_nodesMutex);
        // The node is taken out under the lock but closed outside it: close() may wait for a write
        // in progress, and other paths should stay usable meanwhile.
        closing = m_nodes.take(path);
    }
    if (closing)
        closing->close();
}

} // namespace platform
