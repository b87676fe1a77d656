/*
 * Checks that language numbers from 0 up to the count have distinct, non-empty display names and
 * that the number after the last has none.
 */
#include "translate/engines/Language.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{

TEST(LanguageDisplayName, FirstAndLastValuesHaveTheirNamesAndTheNextHasNone)
{
    EXPECT_EQ(LanguageDisplayName(0), QStringLiteral("自动"));
    EXPECT_EQ(LanguageDisplayName(115), QStringLiteral("塞尔维亚语"));
    EXPECT_EQ(LanguageDisplayName(116), std::nullopt);
}

TEST(LanguageDisplayName, EveryValueHasANameOfItsOwn)
{
    QSet<QString> names;
    for (Language language = 0; language < LanguageCount; ++language) {
        const std::optional<QString> name = LanguageDisplayName(language);
        ASSERT_TRUE(name && !name->isEmpty()) << language;
        names.insert(*name);
    }
    // The set drops duplicates, so a name used twice would make it smaller than the count.
    EXPECT_EQ(names.size(), qsizetype(LanguageCount));
}

} // namespace
