/*
 * Checks that platform::bleUuidText brings different spellings of one Bluetooth UUID to a single
 * text, so that they compare equal as strings.
 */
#include "platform/BleUuid.h"

#include <gtest/gtest.h>

namespace
{

TEST(BleUuid, SixteenBitUuidsOnTheBaseUuidAreFourUpperCaseDigitsAndOthersTheFullForm)
{
    // Both "fff0" and its full form on the base UUID come out as "FFF0". The row with blanks at
    // both ends shows them dropped, and the last row shows that text which is no UUID is
    // upper-cased and not refused.
    const struct {
        const char *given;
        const char *canonical;
    } cases[] = {
        { "fff0", "FFF0" },
        { "B03F", "B03F" },
        { "0000fff0-0000-1000-8000-00805f9b34fb", "FFF0" },
        { "0000B03E-0000-1000-8000-00805F9B34FB", "B03E" },
        { " 0000fff1-0000-1000-8000-00805f9b34fb ", "FFF1" },
        // 32-bit on the base, or another base: the full form.
        { "1234fff0-0000-1000-8000-00805f9b34fb", "1234FFF0-0000-1000-8000-00805F9B34FB" },
        { "0783fff1-8535-b5a0-7140-a304d2495cb8", "0783FFF1-8535-B5A0-7140-A304D2495CB8" },
        { "02f00000-0000-0000-0000-00000000ff01", "02F00000-0000-0000-0000-00000000FF01" },
        { "not a uuid", "NOT A UUID" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::bleUuidText(QString::fromLatin1(c.given)), QString::fromLatin1(c.canonical)) << c.given;
}

} // namespace
