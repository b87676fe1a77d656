#include "base/util/TextConversions.h"

#include <gtest/gtest.h>

namespace
{

TEST(StringHelpers, SpeechTrimmingRemovesMarksThenWhiteSpace)
{
    const struct {
        const char *text;
        const char *trimmed;
    } cases[] = {
        { "。你好？", "你好" },
        { "你好，", "你好，" },
        { "你好！", "你好！" },
        { "Hello, world!", "Hello, world!" },
        { "「（#好的）」", "好的" },
        { " 。好 ", "。好" }, // white space around a mark protects it
        { "。 好 ？", "好" },
        { "...", "" },
        { "a-b", "a-b" }, // only the ends
        { "€¥$^•'&\"好*+=_\\|~＜＞", "好" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(deleteCharacters(QString::fromUtf8(c.text)), QString::fromUtf8(c.trimmed)) << c.text;
    EXPECT_EQ(deleteCharacters(QString()), std::nullopt) << "nothing, not the empty text";
}

TEST(StringHelpers, JoiningAndPunctuation)
{
    EXPECT_EQ(jx_stringByCombineComponents({ QStringLiteral("a") }, QStringLiteral(", ")), QStringLiteral("a"));
    EXPECT_EQ(jx_stringByCombineComponents({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, {}),
        QStringLiteral("abc"));
    EXPECT_EQ(jx_stringByCombineComponents({ QStringLiteral("a"), QStringLiteral("b") }, QStringLiteral("/")),
        QStringLiteral("a/b"));
    EXPECT_EQ(jx_stringByCombineComponents({}, QStringLiteral("/")), std::nullopt);

    EXPECT_EQ(puncMapByPuncStr(QStringLiteral("逗号")), QStringLiteral("逗号"));
    for (const char *mark : { "，", "。", "？", "！", ",", ".", "?", "!" })
        EXPECT_TRUE(punctuationComparison(QString::fromUtf8(mark))) << mark;
    for (const char *other : { "，，", "逗号", "", "；", ", " })
        EXPECT_FALSE(punctuationComparison(QString::fromUtf8(other))) << other;
}

TEST(StringHelpers, HexBinaryAndDecimalConversions)
{
    EXPECT_EQ(getBinaryByHex(QStringLiteral("1f")), QStringLiteral("00011111"));
    EXPECT_EQ(getBinaryByHex(QStringLiteral("1F")), QStringLiteral("00011111"));
    EXPECT_EQ(getBinaryByHex(QStringLiteral("g1")), QStringLiteral("0001"));
    EXPECT_EQ(getBinaryByHex(QStringLiteral("A 0")), QStringLiteral("10100000"));

    const struct {
        QString binary;
        const char *decimal;
    } numerals[] = {
        { QStringLiteral("101"), "5" },
        { QStringLiteral("21"), "5" }, // 2 x 2 + 1
        { QString(), "0" },
        { QStringLiteral("1x1"), "5" },
        { QLatin1Char('1') + QString(62, QLatin1Char('0')), "4611686018427387904" }, // 2^62
        { QString(63, QLatin1Char('1')), "9223372036854775807" },
        { QLatin1Char('1') + QString(63, QLatin1Char('0')), "9223372036854775807" }, // 2^63 saturates
        { QLatin1Char('9') + QString(200, QLatin1Char('0')), "9223372036854775807" },
        { QString(200, QLatin1Char('0')), "0" },
    };
    for (const auto &n : numerals)
        EXPECT_EQ(convertDecimalSystemFromBinarySystem(n.binary), QLatin1String(n.decimal)) << qPrintable(n.binary);

    EXPECT_EQ(convertHexStrToData(QStringLiteral("abc")), QByteArray::fromHex("0abc"));
    EXPECT_EQ(convertHexStrToData(QStringLiteral("00ff")), QByteArray::fromHex("00ff"));
    EXPECT_EQ(convertHexStrToData(QStringLiteral("zz01")), QByteArray::fromHex("0001")) << "a piece that is not hex";
    EXPECT_EQ(convertHexStrToData(QString()), std::nullopt);
}

} // namespace
