#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform
{

// What the computer tells about one HID interface. A property the device does not
// report reads as 0 or empty.
struct HidDeviceProperties {
    QString path; // names the interface while it is present (its device node on Linux)
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 usagePage = 0; // of the interface's first top-level collection
    quint16 usage = 0;
    QString manufacturer;
    QString product;
};

// The computer's HID interfaces: arrival and removal, input reports and output reports.
// Callbacks run on the main thread.
class HidBackend
{
public:
    using DeviceCallback = std::function<void(const HidDeviceProperties &device)>;
    using ReportCallback = std::function<void(const QByteArray &report)>;

    virtual ~HidBackend() = default;

    // Reports every interface present now through arrived, then every later arrival and
    // removal. A removed interface is closed before removed is called.
    virtual void startMonitoring(DeviceCallback arrived, DeviceCallback removed) = 0;
    // Opens an interface for reading and writing; its input reports (numbered ones with
    // the report identifier first) go to onReport until it is closed, removed or fails.
    virtual bool open(const QString &path, ReportCallback onReport) = 0;
    // Sends one output report whose first byte is the report identifier (0 for a device
    // without numbered reports). Any thread may call it; false when nothing was sent.
    virtual bool writeOutputReport(const QString &path, const QByteArray &report) = 0;
    virtual void close(const QString &path) = 0;
};

} // namespace platform
