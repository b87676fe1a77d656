/*
 * Checks the preference store's language lists, its lookups by name and value, and its translation
 * of Chinese texts. Most tests run on two JSON files written by the fixture: lists of entries with
 * Chinese texts, and a table that gives each interface language its texts under shared keys. The
 * expected results follow from finding a Chinese text's key among the "zh" texts and reading that
 * key in the chosen language. The last two tests use the plain fixture, for the mapping of
 * language codes and for tables that are missing or broken.
 */
#include "tests/base/prefs/PreferencesFixture.h"
#include "tests/support/StdoutCapture.h"

#include <QFile>
#include <QJsonDocument>

namespace
{

QJsonObject entry(const QString &text, const QString &value)
{
    return QJsonObject { { "text", text }, { "value", value } };
}

// Returns void because ASSERT_TRUE demands it; a failure leaves this function but not its caller.
// The file is flushed and closed when it goes out of scope.
void writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// Recognition list: 31 entries, "l00" to "l29" with "en" in place of "l01", and at
// position 5 "mars", whose text the interface-text table does not know.
QJsonArray recognitionList()
{
    QJsonArray list;
    for (int i = 0; i < 30; ++i) {
        // Inserted ahead of "l05", so from there on each entry's position is one above its number:
        // "l24" sits at 25. Once "mars" is left out of the translated list, position and number
        // agree again.
        if (i == 5)
            list.append(entry(QStringLiteral("火星语"), QStringLiteral("mars")));
        // The number is padded to two digits in the value but not in the text: 7 gives "l07" and
        // "语言7".
        list.append(entry(QStringLiteral("语言%1").arg(i),
            i == 1 ? QStringLiteral("en") : QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0'))));
    }
    return list;
}

QJsonObject chineseTexts()
{
    // The texts have to match those in the language lists exactly, since they are what links an
    // entry to a key. "火星语" and "克林贡语" are absent on purpose.
    QJsonObject texts { { "auto", "自动" }, { "network", "网络异常" }, { "english", "英语" }, { "french", "法语" },
        { "german", "德语" } };
    for (int i = 0; i < 30; ++i)
        texts.insert(QStringLiteral("asr%1").arg(i), QStringLiteral("语言%1").arg(i));
    return texts;
}

QJsonObject englishTexts()
{
    QJsonObject texts { { "auto", "Auto" }, { "network", "Network error" }, { "english", "English" },
        { "french", "French" } }; // no German
    // Same keys as in chineseTexts(): "asr7" links "语言7" to "Language 7".
    for (int i = 0; i < 30; ++i)
        texts.insert(QStringLiteral("asr%1").arg(i), QStringLiteral("Language %1").arg(i));
    return texts;
}

// Language tables of a made-up product: translation targets with "English" twice and
// "Klingon", which the interface-text table does not know.
class LanguageLists : public Preferences
{
protected:
    void SetUp() override
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("language-tables"));
        // The tests ask for these lists by number: 1 is uiLanguages, 3 is transToLanguage and 4 is
        // transFromLanguage. The two "英语" entries differ in value, "en" and "en-GB", which shows
        // the match a lookup picks.
        writeJson(folder + QStringLiteral("/google_language.json"),
            QJsonObject {
                { "uiLanguages", QJsonArray { entry("英语", "en") } },
                { "asrLanguages", recognitionList() },
                { "transToLanguage",
                    QJsonArray { entry("英语", "en"), entry("法语", "fr"), entry("克林贡语", "tlh"),
                        entry("德语", "de"), entry("英语", "en-GB") } },
                { "transFromLanguage", QJsonArray { entry("自动", "auto"), entry("英语", "en") } },
            });
        // "cht" is present but empty while "ko" is not there at all, so both ways of having no
        // texts are covered.
        writeJson(folder + QStringLiteral("/ui_language.json"),
            QJsonObject { { "zh", chineseTexts() }, { "en", englishTexts() }, { "cht", QJsonObject() } });
        // Comes after the files are written. It drops the current store, so the next prefs() call
        // makes one that uses this folder.
        useLanguageTables(folder);
    }

    void useInterfaceLanguage(const QString &code) { prefs().setUiLanguageCode(code); }
};

TEST_F(LanguageLists, ListsAreTranslatedAndEntriesWithoutATextAreLeftOut)
{
    useInterfaceLanguage(QStringLiteral("zh"));
    EXPECT_EQ(prefs().getLanguageNameList(3), (QStringList { "英语", "法语", "德语", "英语" }));
    // "en-GB" is at position 4 in the file and at 3 here, because "克林贡语" before it was dropped.
    EXPECT_EQ(prefs().getLanguageDicListWith(3).at(3).toObject(), entry("英语", "en-GB"));

    useInterfaceLanguage(QStringLiteral("en"));
    EXPECT_EQ(prefs().getLanguageNameList(3), (QStringList { "English", "French", "", "English" }))
        << "a key the language lacks gives an empty text";
    EXPECT_EQ(prefs().getLanguageNameList(4), (QStringList { "Auto", "English" }));
    EXPECT_EQ(prefs().getLanguageNameList(1), QStringList { "English" });

    for (const QString &untranslated : { QStringLiteral("ko"), QStringLiteral("cht") }) {
        useInterfaceLanguage(untranslated);
        EXPECT_EQ(prefs().getLanguageNameList(3), (QStringList { "英语", "法语", "克林贡语", "德语", "英语" }))
            << "no texts of " << qPrintable(untranslated) << ": the list as the file holds it";
    }

    // Just outside the list numbers 1 to 4, and a negative one.
    for (const int outside : { 0, 5, -1 })
        EXPECT_TRUE(prefs().getLanguageDicListWith(outside).isEmpty()) << outside;
}

TEST_F(LanguageLists, NamesAndValuesAreLookedUpInTheTranslatedListLastMatchFirst)
{
    useInterfaceLanguage(QStringLiteral("en"));
    EXPECT_EQ(prefs().getLanguageName(3, QStringLiteral("fr")), QStringLiteral("French"));
    // "English" stands at position 0 with "en" and at position 3 with "en-GB"; the last match
    // wins.
    EXPECT_EQ(prefs().getLanguageValue(3, QStringLiteral("English")), QStringLiteral("en-GB"));
    EXPECT_EQ(prefs().getLanguageName(3, QStringLiteral("tlh")), QStringLiteral("")) << "left out of the list";
    // Names are compared with the translated texts, so a Chinese name finds nothing while the
    // interface is English.
    EXPECT_EQ(prefs().getLanguageValue(3, QStringLiteral("英语")), QStringLiteral(""));
    EXPECT_EQ(prefs().getLanguageName(7, QStringLiteral("fr")), QStringLiteral(""));

    useInterfaceLanguage(QStringLiteral("zh"));
    EXPECT_EQ(prefs().getLanguageValue(3, QStringLiteral("英语")), QStringLiteral("en-GB"));
    prefs().setAudioLanguage(QStringLiteral("l07"));
    prefs().setAudioToLanguage(QStringLiteral("de"));
    EXPECT_EQ(prefs().getAsrLanguageName(), QStringLiteral("语言7"));
    EXPECT_EQ(prefs().getAsrToLanguageName(), QStringLiteral("德语"));
    // A stored value that is in no entry gives an empty name, not the value itself.
    prefs().setAudioToLanguage(QStringLiteral("xx"));
    EXPECT_EQ(prefs().getAsrToLanguageName(), QStringLiteral(""));
}

TEST_F(LanguageLists, ChineseTextsAreTranslatedThroughTheInterfaceTextTable)
{
    // Unlike the lists, which show an empty text for a key the language lacks, codeName() hands
    // back the Chinese text whenever it finds no translation.
    const QList<std::tuple<QString, QString, QString>> cases = {
        { "en", "网络异常", "Network error" },
        { "en", "德语", "德语" }, // the English texts lack it
        { "en", "未知文字", "未知文字" },
        { "zh", "网络异常", "网络异常" },
        { "ko", "网络异常", "网络异常" },
        { "cht", "网络异常", "网络异常" },
    };
    for (const auto &[code, chinese, expected] : cases) {
        useInterfaceLanguage(code);
        EXPECT_EQ(prefs().codeName(chinese), expected) << qPrintable(code + QLatin1Char(' ') + chinese);
        EXPECT_EQ(prefs().getTransLanguage(chinese), expected);
    }

    // A null code removes the choice, so the system language decides. The table has no "en-US",
    // and its "en" texts are used.
    useInterfaceLanguage(QString());
    m_locale.languages = QStringList { QStringLiteral("en-US") };
    EXPECT_EQ(prefs().codeName(QStringLiteral("网络异常")), QStringLiteral("Network error"))
        << "a regional system language reads its language's texts";
    EXPECT_EQ(prefs().tranFromLanguage(), QStringLiteral("Auto"));
    EXPECT_EQ(prefs().readWebLanguageCode(), QStringLiteral("en-US")) << "the pages still get the system's code";
}

TEST_F(LanguageLists, RecognitionPathDependsOnThePositionInTheTranslatedList)
{
    // Positions up to 25 give 1 and later ones 0. The English values give 0 wherever they stand,
    // even "en" at position 1, or "en_us" and "english", which are not in the list. A value that
    // is not found counts as position 0 and gives 1.
    const QList<std::tuple<QString, QString, qint64>> cases = {
        { "zh", "l25", 1 },
        { "zh", "l26", 0 },
        { "zh", "l29", 0 },
        { "zh", "l00", 1 },
        { "zh", "en", 0 },
        { "zh", "en_us", 0 },
        { "zh", "english", 0 },
        { "zh", "mars", 1 }, // left out of the list: position 0
        { "zh", "unknown", 1 },
        { "zh", "", 1 },
        // Without texts for the interface language nothing is left out, so "mars" counts.
        { "ko", "l24", 1 },
        { "ko", "l25", 0 },
        { "ko", "mars", 1 },
    };
    for (const auto &[code, language, expected] : cases) {
        useInterfaceLanguage(code);
        prefs().setAudioLanguage(language);
        EXPECT_EQ(prefs().getASRLanguageType(), expected) << qPrintable(code + QLatin1Char(' ') + language);
    }
}

TEST_F(Preferences, InterfaceLanguageCodesNameTheTablesAndThePagesLanguage)
{
    // Each row holds the stored code, the name used for the text tables' folder and the code for
    // the web pages. Japanese shows the difference: "jp" becomes "ja" for the folder but stays
    // "jp" for the pages.
    const QList<std::tuple<QString, QString, QString>> stored = {
        { "zh", "zh-Hans", "zh" },
        { "cht", "zh-Hant", "cht" },
        { "jp", "ja", "jp" },
        { "vie", "vi", "vie" },
        { "spa", "es", "spa" },
        { "en", "en", "en" },
        { "ko", "ko", "ko" },
    };
    for (const auto &[code, folder, web] : stored) {
        prefs().setUiLanguageCode(code);
        EXPECT_EQ(prefs().readUILanguageCode(), folder) << qPrintable(code);
        EXPECT_EQ(prefs().readWebLanguageCode(), web) << qPrintable(code);
    }

    // Without this the last stored code, "ko", would still hide the system language in the next
    // loop.
    prefs().setUiLanguageCode(QString());
    // For Chinese the script decides and the region is dropped, so Taiwan and Hong Kong agree.
    // Other system languages pass through unchanged.
    const QList<std::tuple<QString, QString, QString>> system = {
        { "zh-Hans-CN", "zh-Hans", "zh" },
        { "zh-Hant-TW", "zh-Hant", "cht" },
        { "zh-Hant-HK", "zh-Hant", "cht" },
        { "en-US", "en-US", "en-US" },
        { "de-DE", "de-DE", "de-DE" },
    };
    for (const auto &[language, folder, web] : system) {
        m_locale.languages = QStringList { language };
        EXPECT_EQ(prefs().readUILanguageCode(), folder) << qPrintable(language);
        EXPECT_EQ(prefs().readWebLanguageCode(), web) << qPrintable(language);
    }
}

TEST_F(Preferences, MissingOrBrokenLanguageTablesGiveEmptyListsAndOneLogLine)
{
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("broken-tables"));
    QFile broken(folder + QStringLiteral("/ui_language.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"zh\": {");
    // Closed now so that the truncated JSON is on disk before the store reads it.
    // google_language.json is not created at all, which covers the missing file.
    broken.close();
    useLanguageTables(folder);

    // Capturing starts before the first prefs() call, which makes the new store, so no log line
    // can be missed.
    testsupport::StdoutCapture output;
    // The second round must give the same answers without logging again; the counts below would
    // otherwise be 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(prefs().getLanguageDicListWith(2).isEmpty());
        EXPECT_EQ(prefs().getLanguageName(2, QStringLiteral("main")), QStringLiteral(""));
        EXPECT_EQ(prefs().codeName(QStringLiteral("网络异常")), QStringLiteral("网络异常"));
        EXPECT_EQ(prefs().getASRLanguageType(), 1);
    }
    EXPECT_EQ(output.text().count(QStringLiteral("google_language.json cannot be read")), 1)
        << qPrintable(output.text());
    EXPECT_EQ(output.text().count(QStringLiteral("ui_language.json cannot be read")), 1);
}

} // namespace
