/*
 * Stands in for HID hardware with an in-memory list of devices. attach and remove change the list
 * and tell the monitoring callbacks, while open stores a report callback by path, which
 * sendInputReport then calls. Everything runs synchronously on the calling thread, so callbacks
 * may re-enter the backend before the call returns.
 */
#pragma once

#include "platform/HidBackend.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace platform
{

// Scripted HID interfaces: the test attaches and removes them, sends their input reports
// and reads the output reports written to them.
class FakeHidBackend : public HidBackend
{
public:
    struct Write {
        QString path;
        QByteArray report;
    };

    void startMonitoring(DeviceCallback arrivedCallback, DeviceCallback removedCallback) override
    {
        ++starts;
        arrived = std::move(arrivedCallback);
        removed = std::move(removedCallback);
        // Walks a copy, because the callback may attach or remove devices while the loop runs.
        for (const HidDeviceProperties &device : QList<HidDeviceProperties>(present))
            arrived(device);
    }

    bool open(const QString &path, ReportCallback onReport) override
    {
        // The device must be present first; opening a path that is already open replaces its
        // callback.
        if (unopenable.contains(path) || !isPresent(path))
            return false;
        openDevices.insert(path, std::move(onReport));
        return true;
    }

    bool writeOutputReport(const QString &path, const QByteArray &report) override
    {
        if (failWrites || !openDevices.contains(path))
            return false;
        writes.append({ path, report });
        return true;
    }

    void close(const QString &path) override { openDevices.remove(path); }

    void attach(const HidDeviceProperties &device)
    {
        present.append(device);
        // Before monitoring starts the device is only stored; startMonitoring announces it later.
        if (arrived)
            arrived(device);
    }

    void remove(const QString &path)
    {
        const auto found = std::find_if(
            present.begin(), present.end(), [&path](const HidDeviceProperties &device) { return device.path == path; });
        if (found == present.end())
            return;
        // Copied before the erase invalidates the iterator, since the callback still needs the
        // properties. By the time it runs, isPresent and isOpen already return false for this
        // path.
        const HidDeviceProperties device = *found;
        present.erase(found);
        openDevices.remove(path);
        if (removed)
            removed(device);
    }

    // Delivers an input report when the interface is open; false when nobody reads it.
    bool sendInputReport(const QString &path, const QByteArray &report)
    {
        const auto reader = openDevices.constFind(path);
        if (reader == openDevices.constEnd())
            return false;
        // The copy keeps the callback alive if it closes its own path, which removes the stored
        // one.
        const ReportCallback callback = *reader;
        callback(report);
        return true;
    }

    bool isPresent(const QString &path) const
    {
        return std::any_of(
            present.begin(), present.end(), [&path](const HidDeviceProperties &device) { return device.path == path; });
    }
    bool isOpen(const QString &path) const { return openDevices.contains(path); }

    QList<HidDeviceProperties> present;
    QSet<QString> unopenable;
    bool failWrites = false;
    int starts = 0;
    QList<Write> writes;
    QHash<QString, ReportCallback> openDevices;
    DeviceCallback arrived;
    DeviceCallback removed;
};

} // namespace platform
