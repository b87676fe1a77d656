/*
 * Checks the lookup of interface texts in per-language Localizable.strings files, where the
 * Chinese text itself is the key. The fixture builds a small bundle in a temporary folder and
 * reads it through one LocalizedStringTables object. One route takes the language from the
 * preference store, either the chosen code or the system language; the other is handed a list of
 * system languages directly. The tests also cover unknown languages, damaged tables and codes that
 * try to leave the bundle.
 */
#include "base/prefs/LocalizedStringTables.h"
#include "base/prefs/NepLocalizedString.h"
#include "tests/base/prefs/PreferencesFixture.h"
#include "tests/support/StdoutCapture.h"

#include <QDir>
#include <QFile>

namespace
{

const QString Open = QStringLiteral("打开Morva AI");
const QString Missing = QStringLiteral("没有翻译的文字");

void writeTable(const QString &folder, const QByteArray &content)
{
    // Each table lies in a folder of its own, which must exist before the file can be opened for
    // writing.
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Localizable.strings"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A bundle with Simplified and Traditional Chinese and English tables, a Japanese table
// that is broken and a Vietnamese folder without a table. Beside the bundle lies a folder
// that a language code must never reach.
class LocalizedStrings : public Preferences
{
protected:
    LocalizedStrings()
    {
        const QString root = testsupport::makeTemporaryFolder(QStringLiteral("bundle"));
        const QString bundle = root + QStringLiteral("/resources");
        writeTable(bundle + QStringLiteral("/zh-Hans.lproj"), "\"打开Morva AI\" = \"打开Morva AI\";");
        // The comment ahead of the entry checks that the parser skips it.
        writeTable(bundle + QStringLiteral("/zh-Hant.lproj"), "/* 繁體 */ \"打开Morva AI\" = \"打開Morva AI\";");
        writeTable(bundle + QStringLiteral("/en.lproj"), "\"打开Morva AI\" = \"Open Morva AI\";");
        // The closing semicolon is left out, which is what makes this table broken.
        writeTable(bundle + QStringLiteral("/ja.lproj"), "\"打开Morva AI\" = \"Morva AIを開く\"");
        QDir().mkpath(bundle + QStringLiteral("/vi.lproj"));
        // Joining the code "../outside" to the bundle's path and adding ".lproj" would reach this
        // table, and its text would show up in the result.
        writeTable(root + QStringLiteral("/outside.lproj"), "\"打开Morva AI\" = \"outside\";");
        m_tables = std::make_unique<LocalizedStringTables>(bundle);
    }

    // The same tables object serves each call of a test, so a second lookup can show whether a
    // file is read again.
    QString localized(const QString &key) { return NepLocalizedString::nepAppLocalizedString(key, prefs(), *m_tables); }

    std::unique_ptr<LocalizedStringTables> m_tables;
};

TEST_F(LocalizedStrings, TextsComeFromTheTableOfTheInterfaceLanguage)
{
    const QList<std::pair<QString, QString>> cases = {
        { "zh", "打开Morva AI" },
        { "cht", "打開Morva AI" },
        { "en", "Open Morva AI" },
        { "ko", Open }, // no folder
        { "spa", Open }, // no "es" folder
        { "../outside", Open },
        { "en/../../outside", Open },
    };
    for (const auto &[code, expected] : cases) {
        prefs().setUiLanguageCode(code);
        EXPECT_EQ(localized(Open), expected) << qPrintable(code);
        EXPECT_EQ(localized(Missing), Missing) << qPrintable(code);
    }
    // The five are zh-Hans, zh-Hant, en, ja and vi. A folder counts even without a table, and
    // outside.lproj does not.
    EXPECT_EQ(m_tables->folderNames().size(), 5);
}

TEST_F(LocalizedStrings, TheSystemLanguageDecidesWhenNoneIsChosen)
{
    const QList<std::pair<QString, QString>> cases = {
        { "zh-Hans-CN", "打开Morva AI" },
        { "zh-Hant-TW", "打開Morva AI" },
        { "en-US", "Open Morva AI" }, // through the language's own table
        { "en", "Open Morva AI" },
        { "ko-KR", Open },
    };
    for (const auto &[language, expected] : cases) {
        m_locale.languages = QStringList { language };
        EXPECT_EQ(localized(Open), expected) << qPrintable(language);
    }
}

TEST_F(LocalizedStrings, BrokenOrMissingTablesGiveTheKeyAndALogLine)
{
    testsupport::StdoutCapture output;
    // "jp" leads to the broken ja.lproj and "vie" to vi.lproj, which holds no file. Each is asked
    // twice, yet may log only one line.
    for (const QString &code : { QStringLiteral("jp"), QStringLiteral("vie") }) {
        prefs().setUiLanguageCode(code);
        EXPECT_EQ(localized(Open), Open) << qPrintable(code);
        EXPECT_EQ(localized(Open), Open) << qPrintable(code);
    }
    EXPECT_EQ(output.text().count(QStringLiteral("ja.lproj/Localizable.strings is broken")), 1)
        << "a table is read once" << qPrintable(output.text());
    EXPECT_EQ(output.text().count(QStringLiteral("Cannot read the string table")), 1);
}

TEST_F(LocalizedStrings, SystemLanguageIndex)
{
    // Other languages, and an empty one, get 2, the index of English. The "ja" that follows in
    // each call shows that only the first language counts: "fr-FR" gives 2, not 4.
    const QList<std::pair<QString, qint64>> cases = {
        { "zh-Hans-CN", 0 },
        { "zh-Hant-HK", 1 },
        { "en-GB", 2 },
        { "de-AT", 3 },
        { "ja-JP", 4 },
        { "ko-KR", 5 },
        { "id-ID", 6 },
        { "vi-VN", 7 },
        { "fr-FR", 2 },
        { "", 2 },
    };
    for (const auto &[language, index] : cases)
        EXPECT_EQ(NepLocalizedString::nepLocalizedInt({ language, QStringLiteral("ja") }), index)
            << qPrintable(language);

    testsupport::StdoutCapture output;
    // Called for its log line alone; the index is not needed.
    NepLocalizedString::nepLocalizedInt({ QStringLiteral("zh-Hant-TW") });
    EXPECT_TRUE(output.text().contains(QStringLiteral("] 系统语言：zh-Hant-TW\n"))) << qPrintable(output.text());
}

TEST_F(LocalizedStrings, SystemLanguageTextsUseEnglishForOtherLanguages)
{
    const auto systemText = [this](const QStringList &languages, const QString &key) {
        return NepLocalizedString::nepLocalizedString(key, languages, *m_tables);
    };
    EXPECT_EQ(systemText({ "zh-Hant-TW", "en" }, Open), QStringLiteral("打開Morva AI"));
    EXPECT_EQ(systemText({ "en-GB" }, Open), QStringLiteral("Open Morva AI"));
    // French has no table, and the Chinese in second place is passed over in favour of English.
    EXPECT_EQ(systemText({ "fr-FR", "zh-Hans-CN" }, Open), QStringLiteral("Open Morva AI"));
    EXPECT_EQ(systemText({ "fr-FR" }, Missing), Missing);

    const QString withoutEnglish = testsupport::makeTemporaryFolder(QStringLiteral("no-english"));
    writeTable(withoutEnglish + QStringLiteral("/zh-Hans.lproj"), "\"打开Morva AI\" = \"打开Morva AI\";");
    LocalizedStringTables chineseOnly(withoutEnglish);
    // Without an English table to fall back on, the result is a null text and not the key.
    // isNull() is needed because a comparison with an empty text would not tell the two apart.
    EXPECT_TRUE(NepLocalizedString::nepLocalizedString(Open, { "ko-KR" }, chineseOnly).isNull());
    EXPECT_EQ(NepLocalizedString::nepLocalizedString(Open, { "en-US" }, chineseOnly), Open);
}

} // namespace
