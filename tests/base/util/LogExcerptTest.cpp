#include "base/util/LogExcerpt.h"

#include <gtest/gtest.h>

namespace
{

TEST(LogExcerpt, KeepsShortTextWholeAndCutsLongTextToAPrefixAndItsLength)
{
    const struct {
        QString text;
        qsizetype shown;
        QString expected;
    } cases[] = {
        { QString(), 5, QString() },
        { QStringLiteral("hello"), 5, QStringLiteral("hello") },
        { QStringLiteral("hello!"), 5, QStringLiteral("hello... (6 characters)") },
        { QString(100000, QLatin1Char('x')), 3, QStringLiteral("xxx... (100000 characters)") },
        // A character outside the Basic Multilingual Plane is not split in two.
        { QStringLiteral("ab\U0001F600cd"), 3, QStringLiteral("ab... (6 characters)") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(logExcerpt(c.text, c.shown), c.expected) << qPrintable(c.text.left(20));
}

TEST(LogExcerpt, ALineStaysShortWhateverTheTextsSize)
{
    EXPECT_LE(logExcerpt(QString(50'000'000, QLatin1Char('y'))).size(), 240);
}

} // namespace
