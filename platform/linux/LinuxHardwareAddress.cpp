/*
 * Finds the six-byte hardware address of a network interface, either the one named by the caller
 * or the best candidate. addressBytes() asks the lister for a fresh list on each call, picks from
 * it and lets sixBytes() parse the text. Failures are printed to standard output and give an empty
 * optional. The lister is passed in, so the choice can run on a made-up list as well as on
 * systemInterfaces().
 */
#include "platform/linux/LinuxHardwareAddress.h"

#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>
#include <cstdio>

namespace platform
{

namespace
{

// Six bytes written as hexadecimal pairs joined by colons; an all-zero address is none.
std::optional<QByteArray> sixBytes(const QString &text)
{
    const QStringList pairs = text.split(QLatin1Char(':'));
    if (pairs.size() != 6)
        return std::nullopt;
    QByteArray bytes;
    for (const QString &pair : pairs) {
        bool ok = false;
        const uint value = pair.toUInt(&ok, 16);
        // The length is checked too, because "A" and "00A" are valid hexadecimal numbers but not
        // pairs. "0A:1B:2C:3D:4E:5F" gives the bytes 0x0A to 0x5F in the written order.
        if (!ok || pair.size() != 2)
            return std::nullopt;
        bytes.append(char(value));
    }
    if (bytes.count('\0') == bytes.size())
        return std::nullopt;
    return bytes;
}

void printFailure(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    // Flushed at once, so the message appears even when standard output is a pipe or a file.
    std::fflush(stdout);
}

} // namespace

LinuxHardwareAddress::LinuxHardwareAddress(InterfaceLister lister)
    : m_lister(std::move(lister))
{
}

std::optional<QByteArray> LinuxHardwareAddress::addressBytes(const QString &interfaceName) const
{
    std::vector<Interface> interfaces = m_lister();
    if (!interfaceName.isEmpty()) {
        const auto named = std::find_if(interfaces.begin(), interfaces.end(),
            [&interfaceName](const Interface &candidate) { return candidate.name == interfaceName; });
        if (named == interfaces.end()) {
            printFailure("Error: if_nametoindex error\n");
            return std::nullopt;
        }
        // A named interface is final: if it has no usable address, no other one is tried.
        const auto bytes = sixBytes(named->hardwareAddress);
        if (!bytes)
            printFailure("Error: no hardware address on " + interfaceName.toUtf8() + '\n');
        return bytes;
    }

    // Physical interfaces come first, then names in plain text order: br0 (virtual), wlan0 and
    // eth0 become eth0, wlan0, br0, while eth10 comes before eth2.
    std::sort(interfaces.begin(), interfaces.end(), [](const Interface &a, const Interface &b) {
        return a.isPhysical != b.isPhysical ? a.isPhysical : a.name < b.name;
    });
    for (const Interface &candidate : interfaces) {
        if (candidate.isLoopback)
            continue;
        // An interface with an empty or all-zero address is passed over and the next one gets its
        // turn.
        if (const auto bytes = sixBytes(candidate.hardwareAddress))
            return bytes;
    }
    printFailure("Error: no network interface with a hardware address\n");
    return std::nullopt;
}

std::vector<LinuxHardwareAddress::Interface> LinuxHardwareAddress::systemInterfaces()
{
    std::vector<Interface> interfaces;
    for (const QNetworkInterface &system : QNetworkInterface::allInterfaces()) {
        interfaces.push_back({
            system.name(),
            system.hardwareAddress(),
            system.flags().testFlag(QNetworkInterface::IsLoopBack) || system.type() == QNetworkInterface::Loopback,
            // Devices on a bus have a "device" link; bridges, tunnels and container ends do not.
            QFileInfo::exists(QLatin1String("/sys/class/net/") + system.name() + QLatin1String("/device")),
        });
    }
    return interfaces;
}

} // namespace platform
