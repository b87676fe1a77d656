/*
 * Answers each query with the one address set, whatever the interface name, and records the names
 * asked; resetting address simulates a failed lookup.
 */
#pragma once

#include "platform/HardwareAddress.h"

#include <QStringList>

namespace platform
{

class FakeHardwareAddress : public HardwareAddress
{
public:
    std::optional<QByteArray> addressBytes(const QString &interfaceName) const override
    {
        requestedNames.append(interfaceName);
        return address;
    }

    std::optional<QByteArray> address = QByteArray::fromHex("3c22fb0a1b2c");
    mutable QStringList requestedNames;
};

} // namespace platform
