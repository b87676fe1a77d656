#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace testsupport
{

// USB HID devices in an emulated /sys and /dev (umockdev), seen by libudev and hidapi
// like real ones. The test plays each device through the device end of its node. Needs
// the process to run under umockdev-wrapper.
class EmulatedHidBus
{
public:
    struct Device {
        quint16 vendorId;
        quint16 productId;
        const char *manufacturer;
        const char *product;
        QByteArray reportDescriptor;
    };

    // A vendor-defined interface (usage page 0xFF02), a standard mouse interface, and a
    // firmware loader (usage page 1, usage 0).
    static QByteArray vendorPageDescriptor();
    static QByteArray mouseDescriptor();
    static QByteArray loaderDescriptor();

    EmulatedHidBus();
    ~EmulatedHidBus();
    EmulatedHidBus(const EmulatedHidBus &) = delete;
    EmulatedHidBus &operator=(const EmulatedHidBus &) = delete;

    static bool isAvailable();

    // Adds /dev/hidraw<index>; announce: also send its "add" event, as a plug-in does.
    QString add(int index, const Device &device, bool announce);
    // Sends the "remove" event of /dev/hidraw<index> and takes it away.
    void unplug(int index);

    // The device end: what the application writes, and what it reads.
    QByteArray readOutput(int index, qsizetype length, int timeoutMs = 5000);
    bool writeInput(int index, const QByteArray &report);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs the event loop until condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace testsupport
