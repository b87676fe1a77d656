#pragma once

#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/usb/EmulatedHidBus.h"

#include <atomic>
#include <thread>

namespace testsupport
{

// The firmware of a loader on the emulated bus: reads each output report at the device end
// of its node, hands its 64 bytes to the scripted device and writes the answer back as a
// 64-byte input report. The loader's open frame is counted, not answered.
class EmulatedLoaderScript
{
public:
    EmulatedLoaderScript(EmulatedHidBus &bus, int node, ScriptedFlashDevice &device)
        : m_bus(bus)
        , m_node(node)
        , m_device(device)
        , m_thread([this] { serve(); })
    {
    }
    ~EmulatedLoaderScript() { stop(); }
    EmulatedLoaderScript(const EmulatedLoaderScript &) = delete;
    EmulatedLoaderScript &operator=(const EmulatedLoaderScript &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Reports that were not 64 bytes after a report identifier 0.
    int malformedReports() const { return m_malformed; }
    int openFrames() const { return m_openFrames; }

private:
    void serve()
    {
        const QByteArray openFrame = QByteArray::fromHex("0a000102");
        while (!m_stop) {
            const QByteArray report = m_bus.readOutput(m_node, 65, 50);
            if (report.isEmpty())
                continue;
            if (report.size() != 65 || report[0] != '\0') {
                ++m_malformed;
                continue;
            }
            const QByteArray payload = report.mid(1);
            if (payload.startsWith(openFrame)) {
                ++m_openFrames;
                continue;
            }
            if (const std::optional<QByteArray> answer = m_device.receive(payload))
                m_bus.writeInput(m_node, answer->leftJustified(64, '\0'));
        }
    }

    EmulatedHidBus &m_bus;
    const int m_node;
    ScriptedFlashDevice &m_device;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_malformed = 0;
    std::atomic<int> m_openFrames = 0;
    std::thread m_thread;
};

} // namespace testsupport
