/*
 * Checks two readings of the same text, as a hex id and as a decimal model number, and then the
 * comparison of an id text with a number. Reading stops at the first character that does not fit.
 */
#include "device/config/IdentificationNumbers.h"

#include <gtest/gtest.h>

namespace
{

TEST(IdentificationNumbers, ReadsIdsAsLeadingHexDigitsAndModelsAsLeadingIntegers)
{
    // "265a" gives 0x265A as an id but 265 as a model. "0x" has no hex digit after its prefix, yet
    // its leading 0 is a model number. Too large an id stays at 0xFFFFFFFF.
    const struct {
        const char *text;
        std::optional<quint32> hexId;
        std::optional<qint64> modelNumber;
    } cases[] = {
        { "0xABC8", 0xABC8, 0 },
        { "0Xc016", 0xC016, 0 },
        { "abc8", 0xABC8, std::nullopt },
        { "66", 0x66, 66 },
        { "C016h", 0xC016, std::nullopt },
        { " ca10 ", 0xCA10, std::nullopt },
        { "265", 0x265, 265 },
        { "265a", 0x265A, 265 },
        { " +265 ", std::nullopt, 265 },
        { "0x", std::nullopt, 0 },
        { "mouse", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "123456789abcdef", 0xFFFFFFFF, 123456789 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IdentificationNumbers::hexId(text), c.hexId);
        EXPECT_EQ(IdentificationNumbers::modelNumber(text), c.modelNumber);
    }
}

TEST(IdentificationNumbers, ComparesIdsWithTheirWholeValue)
{
    // The trailing h ends the digits, so C016 is compared.
    EXPECT_TRUE(IdentificationNumbers::hexIdEquals(QStringLiteral("C016h"), 0xC016));
    EXPECT_FALSE(IdentificationNumbers::hexIdEquals(QStringLiteral("1c016"), 0xC016)) << "no wrap to 16 bits";
    EXPECT_FALSE(IdentificationNumbers::hexIdEquals(QStringLiteral("123456789ffff"), 0xFFFF));
    EXPECT_FALSE(IdentificationNumbers::hexIdEquals(QStringLiteral("mouse"), 0)) << "no digit is no id";
}

} // namespace
