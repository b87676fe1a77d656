#include "base/util/TextEncoding.h"
#include "base/util/JsonText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{

TEST(StringHelpers, Base64EncodesUtf8WithPadding)
{
    const struct {
        QString text;
        const char *base64;
    } cases[] = {
        { QString(), "" },
        { QStringLiteral("ab"), "YWI=" },
        { QStringLiteral("abc"), "YWJj" },
        { QStringLiteral("中文é"), "5Lit5paHw6k=" },
        // 80 characters in one line: no line break after 76.
        { QString(60, QLatin1Char('x')),
            "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(rv_base64EncodeString(c.text), QLatin1String(c.base64)) << qPrintable(c.text);
        EXPECT_EQ(base64EncodeString(c.text), QLatin1String(c.base64));
        EXPECT_EQ(rv_base64DecodeString(QLatin1String(c.base64)), c.text);
        EXPECT_EQ(base64DecodeString(QLatin1String(c.base64)), c.text);
    }
}

TEST(StringHelpers, Base64DecodingIsStrictAndWantsUtf8)
{
    for (const char *rejected : {
             "QQ==\n", // line break
             "Q Q==", // space
             "YWI", // padding missing
             "QQ=a", // data after padding
             "YW*=", // outside the alphabet
             "YWI=YWI=", // padding inside
             "/w==", // the byte FF is not UTF-8
             "+/8=", // nor are FB FF
         }) {
        EXPECT_EQ(rv_base64DecodeString(QLatin1String(rejected)), std::nullopt) << rejected;
    }
    EXPECT_EQ(rv_base64DecodeString(QString()), QString()) << "empty text decodes to empty text";
}

TEST(StringHelpers, UrlEncodingKeepsUnreservedAndWritesUpperCaseHex)
{
    const struct {
        QString text;
        const char *encoded;
    } cases[] = {
        { QStringLiteral("a b~*é"), "a+b~%2A%C3%A9" },
        { QStringLiteral("1+1=2&x"), "1%2B1%3D2%26x" },
        { QStringLiteral("AZaz09.-_~"), "AZaz09.-_~" },
        { QStringLiteral("%20 /?#"), "%2520+%2F%3F%23" },
        { QStringLiteral("中"), "%E4%B8%AD" },
        { QString(), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jx_urlencode(c.text), QLatin1String(c.encoded)) << qPrintable(c.text);
}

TEST(StringHelpers, JsonReaderGivesObjectsAndArraysAndNothingForOtherText)
{
    const auto object = dictionaryWithJsonString(QStringLiteral(R"({"text":"你好","n":3})"));
    ASSERT_TRUE(object && object->isObject());
    EXPECT_EQ(object->object().value(QStringLiteral("text")).toString(), QStringLiteral("你好"));

    const auto array = dictionaryWithJsonString(QStringLiteral("[1,2]"));
    ASSERT_TRUE(array && array->isArray()) << "the top-level kind is not checked";
    EXPECT_EQ(array->array().size(), 2);

    for (const char *notJson : { "", "not json", "{\"a\":1", "{} trailing", "5" })
        EXPECT_EQ(dictionaryWithJsonString(QLatin1String(notJson)), std::nullopt) << notJson;
}

} // namespace
