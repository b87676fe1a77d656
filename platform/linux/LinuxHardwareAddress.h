#pragma once

#include "platform/HardwareAddress.h"

#include <functional>
#include <vector>

namespace platform
{

// Reads the addresses of the network interfaces. Without a configured name the
// computer's own interface is the first physical one with an address, by name, so that
// the choice survives reboots and virtual interfaces (bridges, containers) come last.
class LinuxHardwareAddress : public HardwareAddress
{
public:
    struct Interface {
        QString name;
        QString hardwareAddress; // "AA:BB:CC:DD:EE:FF"
        bool isLoopback = false;
        bool isPhysical = false;
    };
    using InterfaceLister = std::function<std::vector<Interface>()>;

    explicit LinuxHardwareAddress(InterfaceLister lister = systemInterfaces);

    std::optional<QByteArray> addressBytes(const QString &interfaceName) const override;

    static std::vector<Interface> systemInterfaces();

private:
    InterfaceLister m_lister;
};

} // namespace platform
