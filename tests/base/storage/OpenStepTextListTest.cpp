/*
 * Tests the conversion between a list of texts and its old-style text form, in both directions.
 * Writing has one fixed layout, while reading also takes loose spacing and a trailing comma, and
 * gives no value for anything that is not one complete list.
 */
#include "base/storage/OpenStepTextList.h"

#include <gtest/gtest.h>

namespace
{

TEST(OpenStepTextList, WritesTheOldStyleListFormAndReadsItBack)
{
    // Plain words and the address stay bare, while spaces, quotes, backslashes, line breaks,
    // non-ASCII letters and the empty text force quotes. Non-ASCII letters become \U with four
    // lower-case digits, so the form is pure ASCII.
    const QList<std::pair<QStringList, QString>> cases {
        { {}, "(\n)" },
        { { "TypingEnter" }, "(\n    TypingEnter\n)" },
        { { "TypingEnter", "BufferInDialogMode" }, "(\n    TypingEnter,\n    BufferInDialogMode\n)" },
        { { "two words", "", "a\"b\\c" }, "(\n    \"two words\",\n    \"\",\n    \"a\\\"b\\\\c\"\n)" },
        { { "line\nbreak", QString::fromUtf8("中文") }, "(\n    \"line\\nbreak\",\n    \"\\U4e2d\\U6587\"\n)" },
        { { "https://example.com/a-b_c.html" }, "(\n    https://example.com/a-b_c.html\n)" },
    };
    for (const auto &[list, text] : cases) {
        SCOPED_TRACE(qPrintable(text));
        EXPECT_EQ(OpenStepTextList::write(list), text);
        EXPECT_EQ(OpenStepTextList::read(text), list);
    }
}

TEST(OpenStepTextList, ReadsLooseSpacingAndRejectsWhatIsNotAList)
{
    EXPECT_EQ(OpenStepTextList::read(QStringLiteral("(a,b,)")), (QStringList { "a", "b" }));
    EXPECT_EQ(OpenStepTextList::read(QStringLiteral("  ( \"x y\" , z )  ")), (QStringList { "x y", "z" }));
    EXPECT_EQ(OpenStepTextList::read(QString::fromUtf8("(\"中\\t\")")), QStringList { QString::fromUtf8("中\t") });
    // No value is distinct from an empty list, which is written as a pair of brackets.
    for (const QString &text :
        { QString(), QStringLiteral("TypingEnter"), QStringLiteral("(a"), QStringLiteral("(a b)"),
            QStringLiteral("(\"open)"), QStringLiteral("(a) b"), QStringLiteral("(\"\\U\")") })
        EXPECT_FALSE(OpenStepTextList::read(text).has_value()) << qPrintable(text);
}

} // namespace
