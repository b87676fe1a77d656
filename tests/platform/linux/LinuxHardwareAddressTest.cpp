/*
 * Checks how a hardware address is chosen from a list of network interfaces, and what is printed
 * when none can be. The list comes from a function passed to the constructor, so fixed tables
 * replace the computer's own interfaces in all tests but the last. An empty name asks for the best
 * interface and a given name asks for that one. Success yields the address as bytes; failure
 * yields no value and one line on standard output.
 */
#include "platform/linux/LinuxHardwareAddress.h"
#include "tests/support/StdoutCapture.h"

#include <gtest/gtest.h>

namespace
{

using Interface = platform::LinuxHardwareAddress::Interface;

platform::LinuxHardwareAddress over(std::vector<Interface> interfaces)
{
    // The lambda holds its own copy of the list, so the result stays usable after the parameter is
    // gone.
    return platform::LinuxHardwareAddress([interfaces] { return interfaces; });
}

// The third value is isLoopback and the fourth marks a physical interface. The table is
// deliberately not in name order: wlp2s0 stands before enp3s0, so taking the first physical entry
// would give the wrong answer.
const std::vector<Interface> Laptop {
    { QStringLiteral("lo"), QStringLiteral("00:00:00:00:00:00"), true, false },
    { QStringLiteral("docker0"), QStringLiteral("02:42:AC:11:00:01"), false, false },
    { QStringLiteral("wlp2s0"), QStringLiteral("A4:C3:F0:11:22:33"), false, true },
    { QStringLiteral("enp3s0"), QStringLiteral("3C:22:FB:0A:1B:2C"), false, true },
    { QStringLiteral("tun0"), QString(), false, false },
};

TEST(LinuxHardwareAddress, PrefersPhysicalInterfacesByNameOverVirtualOnes)
{
    EXPECT_EQ(over(Laptop).addressBytes({}), QByteArray::fromHex("3c22fb0a1b2c")) << "enp3s0 before wlp2s0";

    std::vector<Interface> reordered(Laptop.rbegin(), Laptop.rend());
    EXPECT_EQ(over(reordered).addressBytes({}), QByteArray::fromHex("3c22fb0a1b2c"))
        << "the list order does not matter";

    // Without a physical interface the choice falls to docker0, since lo is the loopback and tun0
    // has no address.
    const std::vector<Interface> virtualOnly { Laptop[0], Laptop[1], Laptop[4] };
    EXPECT_EQ(over(virtualOnly).addressBytes({}), QByteArray::fromHex("0242ac110001"));
}

TEST(LinuxHardwareAddress, ReadsTheNamedInterface)
{
    EXPECT_EQ(over(Laptop).addressBytes(QStringLiteral("wlp2s0")), QByteArray::fromHex("a4c3f0112233"));
    EXPECT_EQ(over(Laptop).addressBytes(QStringLiteral("docker0")), QByteArray::fromHex("0242ac110001"));
}

TEST(LinuxHardwareAddress, FailuresSayWhyOnStandardOutput)
{
    // The first three cases ask by name and the last two search with an empty name. ib0 is
    // physical but its address has ten bytes instead of six, so the search passes over it.
    const struct {
        std::vector<Interface> interfaces;
        QString name;
        const char *line;
    } cases[] = {
        { Laptop, QStringLiteral("en0"), "Error: if_nametoindex error\n" },
        { Laptop, QStringLiteral("tun0"), "Error: no hardware address on tun0\n" },
        { Laptop, QStringLiteral("lo"), "Error: no hardware address on lo\n" },
        { { Laptop[0], Laptop[4] }, QString(), "Error: no network interface with a hardware address\n" },
        { { { QStringLiteral("ib0"), QStringLiteral("80:00:02:08:FE:80:00:00:00:00"), false, true } }, QString(),
            "Error: no network interface with a hardware address\n" },
    };
    for (const auto &c : cases) {
        // A new capture for each case keeps the text to that case's single line, which the
        // comparison needs because it is exact.
        testsupport::StdoutCapture capture;
        EXPECT_EQ(over(c.interfaces).addressBytes(c.name), std::nullopt) << qPrintable(c.name);
        EXPECT_EQ(capture.text(), QLatin1String(c.line));
    }
}

TEST(LinuxHardwareAddress, ReadsThisComputersInterfaces)
{
    for (const Interface &interface : platform::LinuxHardwareAddress::systemInterfaces()) {
        if (interface.name == QLatin1String("lo")) {
            EXPECT_TRUE(interface.isLoopback);
        }
    }
    testsupport::StdoutCapture capture;
    // The outcome depends on the computer running the test, so either six bytes or a printed
    // reason is accepted.
    if (const auto bytes = platform::LinuxHardwareAddress().addressBytes({})) {
        EXPECT_EQ(bytes->size(), 6);
    } else {
        EXPECT_FALSE(capture.text().isEmpty()) << "a computer without an address says so";
    }
}

} // namespace
