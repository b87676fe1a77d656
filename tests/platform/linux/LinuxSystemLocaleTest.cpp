/*
 * Checks how POSIX locale names become language tags and how the environment variables combine
 * into a list of preferred languages. The environment is a lookup function passed to the
 * constructor, so a hash stands in for it and the real variables have no influence. Names that
 * give no usable tag are dropped, and the list falls back to English when nothing remains.
 */
#include "platform/linux/LinuxSystemLocale.h"

#include <QHash>

#include <gtest/gtest.h>

namespace
{

using platform::LinuxSystemLocale;

QStringList preferredUnder(const QHash<QString, QString> &environment)
{
    // A variable missing from the hash reads as a null string, which plays the part of an unset
    // one.
    const LinuxSystemLocale locale(
        [environment](const char *name) { return environment.value(QString::fromLatin1(name)); });
    return locale.preferredLanguages();
}

TEST(LinuxSystemLocale, MapsPosixLocaleNamesToLanguageTags)
{
    // The codeset after the dot and the modifier after @ are dropped, so de_DE.UTF-8@euro gives
    // de-DE. Chinese also gains a script taken from its region: Hant for TW, HK and MO, Hans for
    // CN, SG and no region. An empty tag means that the name is not a language.
    const QList<std::pair<QString, QString>> table = {
        { "zh_CN.UTF-8", "zh-Hans-CN" },
        { "zh_SG", "zh-Hans-SG" },
        { "zh_TW.UTF-8", "zh-Hant-TW" },
        { "zh_HK.UTF-8", "zh-Hant-HK" },
        { "zh_MO", "zh-Hant-MO" },
        { "zh", "zh-Hans" },
        { "en_US.UTF-8", "en-US" },
        { "en_GB.ISO-8859-1", "en-GB" },
        { "en", "en" },
        { "ja_JP.eucJP", "ja-JP" },
        { "ko_KR.UTF-8", "ko-KR" },
        { "vi_VN", "vi-VN" },
        { "es_ES@euro", "es-ES" },
        { "de_DE.UTF-8@euro", "de-DE" },
        { "pt_BR", "pt-BR" },
        { "C", "" },
        { "C.UTF-8", "" },
        { "POSIX", "" },
        { "", "" },
        { "xx_YY", "" },
        { "../../etc", "" },
    };
    for (const auto &[posix, tag] : table)
        EXPECT_EQ(LinuxSystemLocale::languageTag(posix), tag) << qPrintable(posix);
}

TEST(LinuxSystemLocale, ReadsTheVariablesInGettextOrder)
{
    EXPECT_EQ(preferredUnder({ { "LANG", "ja_JP.UTF-8" } }), QStringList { "ja-JP" });
    EXPECT_EQ(
        preferredUnder({ { "LANG", "ja_JP.UTF-8" }, { "LC_MESSAGES", "zh_TW.UTF-8" } }), QStringList { "zh-Hant-TW" });
    EXPECT_EQ(
        preferredUnder({ { "LANG", "ja_JP.UTF-8" }, { "LC_MESSAGES", "zh_TW.UTF-8" }, { "LC_ALL", "en_US.UTF-8" } }),
        QStringList { "en-US" });
    // LANGUAGE is a colon-separated list that comes first, and the locale's own language follows
    // it: three entries plus en-US make four.
    EXPECT_EQ(preferredUnder({ { "LANGUAGE", "zh_CN:en_GB:en" }, { "LANG", "en_US.UTF-8" } }),
        (QStringList { "zh-Hans-CN", "en-GB", "en", "en-US" }));
    EXPECT_EQ(
        preferredUnder({ { "LANGUAGE", "de:de_DE" }, { "LANG", "de_DE.UTF-8" } }), (QStringList { "de", "de-DE" }))
        << "a language named twice is listed once";
}

TEST(LinuxSystemLocale, FallsBackToEnglishWithoutALanguage)
{
    EXPECT_EQ(preferredUnder({}), QStringList { "en" });
    EXPECT_EQ(preferredUnder({ { "LANG", "C.UTF-8" } }), QStringList { "en" });
    EXPECT_EQ(preferredUnder({ { "LANGUAGE", "zh_CN" }, { "LC_ALL", "C" } }), QStringList { "en" })
        << "the C locale switches LANGUAGE off";
    // The colons separate nothing but empty entries and xx_YY maps to no tag, so both sources
    // contribute nothing.
    EXPECT_EQ(preferredUnder({ { "LANGUAGE", "::" }, { "LANG", "xx_YY" } }), QStringList { "en" });
}

} // namespace
