#include "base/util/MacAddress.h"
#include "base/storage/ServiceSettings.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeHardwareAddress.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

class MacAddressFixture : public ::testing::Test
{
protected:
    ~MacAddressFixture() override
    {
        QFile::remove(settingsFile());
        ServiceSettings::shared().reload();
        fake() = platform::FakeHardwareAddress();
    }

    static QString settingsFile() { return testsupport::isolatedRoot() + QStringLiteral("/test-settings.ini"); }
    static platform::FakeHardwareAddress &fake()
    {
        return static_cast<platform::FakeHardwareAddress &>(*platform::services().hardwareAddress);
    }
};

using MacAddress = MacAddressFixture;

TEST_F(MacAddress, IsSixUpperCaseHexPairsWithColons)
{
    fake().address = QByteArray::fromHex("3c22fb0a1b2c");
    EXPECT_EQ(rv_getMacAddress(), QStringLiteral("3C:22:FB:0A:1B:2C"));
    fake().address = QByteArray::fromHex("000000000001");
    EXPECT_EQ(rv_getMacAddress(), QStringLiteral("00:00:00:00:00:01"));
    EXPECT_EQ(fake().requestedNames.last(), QString()) << "no interface configured";
}

TEST_F(MacAddress, IsNothingWhenTheAddressCannotBeRead)
{
    fake().address = std::nullopt;
    EXPECT_EQ(rv_getMacAddress(), std::nullopt);
    fake().address = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(rv_getMacAddress(), std::nullopt) << "not a six-byte address";
}

TEST_F(MacAddress, AsksForTheConfiguredInterface)
{
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[identity]\nhardwareInterface=enp3s0\n");
    file.close();
    ServiceSettings::shared().reload();

    rv_getMacAddress();
    EXPECT_EQ(fake().requestedNames.last(), QStringLiteral("enp3s0"));
}

} // namespace
