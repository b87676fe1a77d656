#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform
{

// The hardware address of a network interface, which identifies this computer.
class HardwareAddress
{
public:
    virtual ~HardwareAddress() = default;
    // The six address bytes of the named interface or, for an empty name, of the
    // computer's own interface. Nothing when there is none; the reason then goes
    // straight to standard output.
    virtual std::optional<QByteArray> addressBytes(const QString &interfaceName) const = 0;
};

} // namespace platform
