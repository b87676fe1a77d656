#include "base/util/VersionCompare.h"

#include <gtest/gtest.h>

namespace
{

struct VersionCase {
    const char *left;
    const char *right;
    int expected;
};

void PrintTo(const VersionCase &c, std::ostream *out)
{
    *out << c.left << " vs " << c.right;
}

class VersionCompare : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionCompare, OrdersDigitRunsByValue)
{
    const VersionCase &c = GetParam();
    const int order = compareVersions(QString::fromLatin1(c.left), QString::fromLatin1(c.right));
    EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.expected) << c.left << " vs " << c.right;
}

INSTANTIATE_TEST_SUITE_P(Table, VersionCompare,
    ::testing::Values(VersionCase { "2.1.10", "2.1.9", 1 }, VersionCase { "2.1.9", "2.1.10", -1 },
        VersionCase { "1.10", "1.9", 1 }, VersionCase { "1.0.0", "1.0.0", 0 }, VersionCase { "1.0", "1.0.0", -1 },
        VersionCase { "1.02", "1.2", 0 }, VersionCase { "10.0", "9.9.9", 1 }, VersionCase { "", "1.0", -1 },
        VersionCase { "1.0.0", "", 1 }, VersionCase { "1.0b", "1.0a", 1 }),
    [](const ::testing::TestParamInfo<VersionCase> &info) { return "case" + std::to_string(info.index); });

} // namespace
