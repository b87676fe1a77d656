#pragma once

#include "platform/HidBackend.h"
#include "platform/linux/HidrawNode.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSocketNotifier>

#include <memory>
#include <optional>

struct udev;
struct udev_monitor;

namespace platform
{

// The hidraw interfaces of the computer: udev for arrival and removal, hidapi for the
// properties, the /dev/hidrawN node itself for reports. Needs read and write access to
// the node, which the shipped udev rule gives the desktop user for the known mice.
class LinuxHidBackend : public QObject, public HidBackend
{
public:
    LinuxHidBackend();
    ~LinuxHidBackend() override;

    void startMonitoring(DeviceCallback arrived, DeviceCallback removed) override;
    bool open(const QString &path, ReportCallback onReport) override;
    bool writeOutputReport(const QString &path, const QByteArray &report) override;
    void close(const QString &path) override;

private:
    void startUdevMonitor();
    void reportPresentDevices();
    void receiveUdevEvent();
    void deviceAdded(const QString &path);
    void deviceRemoved(const QString &path);
    std::shared_ptr<HidrawNode> node(const QString &path);
    void closeNode(const QString &path);

    struct udev *m_udev = nullptr;
    struct udev_monitor *m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_monitorNotifier;
    DeviceCallback m_arrived;
    DeviceCallback m_removed;
    QHash<QString, HidDeviceProperties> m_present; // a removed node has no properties left to read
    QMutex m_nodesMutex; // writes may come from another thread
    QHash<QString, std::shared_ptr<HidrawNode>> m_nodes;
};

} // namespace platform
