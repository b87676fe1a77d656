/*
 * Checks how JSON fields are converted to the type the caller asks for, and how an integer is read
 * from the start of a text. A missing or unsuitable value gives an empty or zero result;
 * optionalText and leadingInteger return nullopt instead, so there the caller can tell the
 * difference.
 */
#include "base/util/JsonFields.h"
#include "base/util/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace
{

// Text that does not parse gives an empty object, so a typo in a test's JSON looks like missing
// fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(JsonFields, ConvertsValuesToTheFieldType)
{
    const QJsonObject o = object(R"({"s":"abc","n":7,"f":2.5,"t":true,"no":false,"d":"12px","list":["a",3,null]})");
    EXPECT_EQ(JsonFields::text(o, "s"), "abc");
    EXPECT_EQ(JsonFields::text(o, "n"), "7") << "a number in a text field becomes its decimal text";
    EXPECT_EQ(JsonFields::text(o, "f"), "2.5");
    EXPECT_EQ(JsonFields::text(o, "missing"), "");
    EXPECT_EQ(JsonFields::integer(o, "n"), 7);
    // A text gives its leading digits, so "12px" is 12. "abc" has none and reads as 0, like a
    // missing field.
    EXPECT_EQ(JsonFields::integer(o, "d"), 12);
    EXPECT_EQ(JsonFields::integer(o, "s"), 0);
    EXPECT_EQ(JsonFields::integer(o, "missing"), 0);
    EXPECT_TRUE(JsonFields::flag(o, "t"));
    EXPECT_TRUE(JsonFields::flag(o, "n"));
    EXPECT_FALSE(JsonFields::flag(o, "no"));
    EXPECT_FALSE(JsonFields::flag(o, "s")) << "a flag takes a boolean or a number only";
    EXPECT_DOUBLE_EQ(JsonFields::number(o, "f"), 2.5);
    // The number turns into text and the null is dropped, so three elements become two.
    EXPECT_EQ(JsonFields::textList(o, "list"), (QStringList { "a", "3" }));
}

TEST(JsonFields, OptionalTextTellsAnAbsentValueFromAnEmptyOne)
{
    const QJsonObject o = object(R"({"empty":"","n":9,"null":null,"list":[],"obj":{}})");
    // An optional holding an empty text, which does not equal nullopt.
    EXPECT_EQ(JsonFields::optionalText(o, "empty"), QString());
    EXPECT_EQ(JsonFields::optionalText(o, "n"), QStringLiteral("9"));
    for (const char *key : { "missing", "null", "list", "obj" })
        EXPECT_EQ(JsonFields::optionalText(o, key), std::nullopt) << key;
}

TEST(NumberText, ReadsTheLeadingIntegerOfAText)
{
    const std::vector<std::pair<QString, std::optional<qint64>>> cases {
        { "12px", 12 },
        { " -3", -3 },
        { "+7", 7 },
        { "0", 0 },
        { "", std::nullopt },
        { "ok", std::nullopt },
        { "-", std::nullopt },
        { "\u0663", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(leadingInteger(text), expected) << qPrintable(text);
}

} // namespace
