/*
 * Checks how a language reply becomes the preference list: the reply as a whole is accepted or
 * refused, and within an accepted one unusable elements are skipped.
 */
#include "app/shell/UiLanguageList.h"

#include <gtest/gtest.h>

namespace
{

// Both values are QVariant so that the tests can also pass wrong types, such as a number as code
// or a string as data.
QVariantMap reply(const QVariant &code, const QVariant &datas)
{
    return { { QStringLiteral("resp_code"), code }, { QStringLiteral("datas"), datas } };
}

TEST(UiLanguageList, MapsEveryElementInOrderWithTheChineseNameAsFallback)
{
    // Three of the six elements survive, in their order. "ja" takes its Chinese name; the element
    // without a code, the one without a name and the plain string are dropped.
    const auto list = uiLanguageListFromReply(reply(QStringLiteral("0"),
        QVariantList {
            QVariantMap { { "languageCode", "en" }, { "languageName", "English" }, { "languageCn", "英语" } },
            QVariantMap { { "languageCode", "ja" }, { "languageCn", "日语" } },
            QVariantMap { { "languageName", "No code" } },
            QVariantMap { { "languageCode", "xx" } },
            QStringLiteral("not an object"),
            QVariantMap { { "languageCode", "de" }, { "languageName", "Deutsch" } },
        }));
    ASSERT_TRUE(list);
    const QVariantList expected {
        QVariantMap { { "lang", "en" }, { "langName", "English" } },
        QVariantMap { { "lang", "ja" }, { "langName", "日语" } },
        QVariantMap { { "lang", "de" }, { "langName", "Deutsch" } },
    };
    EXPECT_EQ(*list, expected);
}

TEST(UiLanguageList, OnlyTheTextCodeZeroWithAnArrayIsAccepted)
{
    EXPECT_FALSE(uiLanguageListFromReply(reply(QStringLiteral("1"), QVariantList {})));
    EXPECT_FALSE(uiLanguageListFromReply(reply(0, QVariantList {})));
    EXPECT_FALSE(uiLanguageListFromReply(reply(QStringLiteral("0"), QStringLiteral("oops"))));
    EXPECT_FALSE(uiLanguageListFromReply({}));
    // An empty array is a valid reply and gives an empty list, which differs from the missing
    // value returned for a refused one.
    const auto empty = uiLanguageListFromReply(reply(QStringLiteral("0"), QVariantList {}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

} // namespace
