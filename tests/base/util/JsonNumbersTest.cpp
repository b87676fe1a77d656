#include "base/net/ApiReply.h"
#include "base/util/JsonFields.h"
#include "base/util/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Numbers a forged reply or a cloud configuration can carry. Those that are not finite or
// lie beyond qint64 read as no number; converting them would be undefined.
TEST(JsonNumbers, ReadOnlyIntegersThatFitAsIntegers)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::optional<qint64> integer;
        const char *text;
    } cases[] = {
        { 2.5, 2, "2.5" },
        { -2.5, -2, "-2.5" },
        { -0.0, 0, "0" },
        { 9223372036854774784.0, 9223372036854774784, "9223372036854774784" }, // the last double below 2^63
        { -9223372036854775808.0, std::numeric_limits<qint64>::min(), "-9223372036854775808" },
        { 9223372036854775808.0, std::nullopt, "9.2233720368547758e+18" },
        { -9223372036854777856.0, std::nullopt, "-9.2233720368547779e+18" },
        { 1e300, std::nullopt, "1.0000000000000001e+300" },
        { -1e19, std::nullopt, "-1e+19" },
        { kInfinity, std::nullopt, "inf" },
        { -kInfinity, std::nullopt, "-inf" },
        { std::numeric_limits<double>::quiet_NaN(), std::nullopt, "nan" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QJsonObject reply { { QStringLiteral("code"), c.value } };
        ASSERT_TRUE(reply.value(QStringLiteral("code")).isDouble());
        EXPECT_EQ(integerPart(c.value), c.integer);
        EXPECT_EQ(ApiReply::integerValue(reply, QStringLiteral("code")), c.integer);
        EXPECT_EQ(ApiReply::isZero(reply, QStringLiteral("code")), c.integer == 0);
        EXPECT_EQ(JsonFields::integer(reply, QStringLiteral("code")), c.integer.value_or(0));
        EXPECT_EQ(JsonFields::text(reply, QStringLiteral("code")), QLatin1String(c.text));
        const QJsonObject list { { QStringLiteral("list"), QJsonArray { c.value } } };
        EXPECT_EQ(JsonFields::textList(list, QStringLiteral("list")), QStringList { QLatin1String(c.text) });
    }
}

TEST(JsonNumbers, AHugeCodeInAReplyIsNoSuccess)
{
    const QJsonObject reply = QJsonDocument::fromJson(R"({"resp_code":1e300,"rc":-1e19})").object();
    for (const char *key : { "resp_code", "rc" }) {
        EXPECT_EQ(ApiReply::integerValue(reply, QLatin1String(key)), std::nullopt) << key;
        EXPECT_FALSE(ApiReply::isZero(reply, QLatin1String(key))) << key;
        EXPECT_EQ(JsonFields::integer(reply, QLatin1String(key)), 0) << key;
    }
}

} // namespace
