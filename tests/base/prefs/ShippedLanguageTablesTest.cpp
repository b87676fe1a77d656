/*
 * Checks the shipped language files against each other and against the preferences code that reads
 * them. One test compares the JSON lists of offered languages with the JSON texts, a second
 * switches the preferences object through the offered interface languages and compares the string
 * tables, and a third pins the engine types of some recognition languages. The Chinese texts are
 * the reference on both sides: the other languages must have the same keys as they do. The two
 * loading helpers report a file that cannot be opened or parsed and then carry on with what they
 * got.
 */
#include "base/prefs/LocalizedStringTables.h"
#include "base/prefs/StringsFile.h"
#include "tests/base/prefs/PreferencesFixture.h"

#include <QFile>
#include <QJsonDocument>

namespace
{

// The checks are EXPECT and not ASSERT because ASSERT returns without a value and would not
// compile in this function. A file that does not parse gives an empty object, so callers must
// check for emptiness before they loop, or the loop passes without testing anything.
QJsonObject shippedJson(const QString &name)
{
    QFile file(AppPaths::resourcePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_TRUE(document.isObject()) << qPrintable(name + QLatin1Char(' ') + error.errorString());
    return document.object();
}

// Maps a folder code to its table, so zh-Hans reads zh-Hans.lproj/Localizable.strings. A parse
// error is reported with the folder name, and the caller then compares against an empty table.
QHash<QString, QString> shippedStringTable(const QString &folder)
{
    QFile file(AppPaths::resourcePath(folder + QStringLiteral(".lproj/Localizable.strings")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const StringsFile::ParseResult table = StringsFile::parse(file.readAll());
    EXPECT_TRUE(table.ok()) << qPrintable(folder + QLatin1Char(' ') + table.error);
    return table.entries;
}

// The order carries meaning: position plus one is the number given to getLanguageDicListWith, so
// uiLanguages is 1 and transFromLanguage is 4. Adding or moving a name here shifts those numbers.
const QStringList ListNames = { "uiLanguages", "asrLanguages", "transToLanguage", "transFromLanguage" };

TEST(ShippedLanguageTables, EveryListEntryIsNamedInEveryInterfaceLanguage)
{
    const QJsonObject lists = shippedJson(QStringLiteral("google_language.json"));
    const QJsonObject texts = shippedJson(QStringLiteral("ui_language.json"));
    const QJsonObject chinese = texts.value(QStringLiteral("zh")).toObject();
    // The later checks compare with this object, so the test stops here instead of failing once
    // for each list entry.
    ASSERT_FALSE(chinese.isEmpty());

    QStringList chineseTexts;
    for (const QJsonValue &text : chinese)
        chineseTexts.append(text.toString());
    // A set drops duplicates, so equal sizes prove that no two keys share a Chinese text. List
    // entries carry the Chinese text and not the key, and this keeps the way back from text to key
    // unambiguous.
    EXPECT_EQ(QSet<QString>(chineseTexts.cbegin(), chineseTexts.cend()).size(), chineseTexts.size())
        << "each Chinese text names one key";

    for (const QString &name : ListNames) {
        const QJsonArray list = lists.value(name).toArray();
        // A list that is absent from the file also arrives as an empty array, and the loop below
        // would pass over it silently.
        EXPECT_FALSE(list.isEmpty()) << qPrintable(name);
        for (const QJsonValue &value : list) {
            const QJsonObject entry = value.toObject();
            EXPECT_TRUE(
                entry.value(QStringLiteral("text")).isString() && entry.value(QStringLiteral("value")).isString())
                << qPrintable(name);
            EXPECT_TRUE(chineseTexts.contains(entry.value(QStringLiteral("text")).toString()))
                << qPrintable(name + QLatin1Char(' ') + entry.value(QStringLiteral("text")).toString());
        }
    }
    for (auto language = texts.begin(); language != texts.end(); ++language) {
        const QJsonObject translated = language.value().toObject();
        // QJsonObject gives its keys sorted, so the order in the file does not matter, while both
        // a lacking and a surplus key fail.
        EXPECT_EQ(translated.keys(), chinese.keys()) << qPrintable(language.key());
        for (const QJsonValue &text : translated)
            EXPECT_FALSE(text.toString().isEmpty()) << qPrintable(language.key());
    }
}

TEST_F(Preferences, EveryOfferedInterfaceLanguageHasItsTextsAndStringTable)
{
    const QHash<QString, QString> source = shippedStringTable(QStringLiteral("zh-Hans"));
    for (auto entry = source.cbegin(); entry != source.cend(); ++entry)
        EXPECT_EQ(entry.key(), entry.value()) << "the Simplified Chinese table gives the source texts";
    EXPECT_TRUE(source.contains(QStringLiteral("打开Morva AI")) && source.contains(QStringLiteral("退出Morva AI")));

    const QJsonObject texts = shippedJson(QStringLiteral("ui_language.json"));
    const LocalizedStringTables tables(AppPaths::resourceDirectory());
    for (const QJsonValue &language : prefs().getLocalLanguageData().value(QStringLiteral("uiLanguages")).toArray()) {
        const QString code = language.toObject().value(QStringLiteral("value")).toString();
        prefs().setUiLanguageCode(code);
        EXPECT_TRUE(texts.contains(prefs().readWebLanguageCode())) << qPrintable(code);
        const QString folder = prefs().readUILanguageCode();
        // Stops the test for a folder that does not exist, since the key comparison below would
        // have no table to read.
        ASSERT_TRUE(tables.hasFolder(folder)) << qPrintable(code);
        EXPECT_EQ(QSet<QString>(shippedStringTable(folder).keyBegin(), shippedStringTable(folder).keyEnd()),
            QSet<QString>(source.keyBegin(), source.keyEnd()))
            << qPrintable(folder);
        for (const QString &name : ListNames) {
            const int list = ListNames.indexOf(name) + 1;
            // Only the sizes are compared: changing the interface language may change how entries
            // read, but must neither drop nor add one.
            EXPECT_EQ(prefs().getLanguageDicListWith(list).size(),
                prefs().getLocalLanguageData().value(name).toArray().size())
                << qPrintable(code + QLatin1Char(' ') + name);
        }
    }
    // Goes through the folders themselves, so a table that no entry of uiLanguages leads to is
    // held to the same keys.
    for (const QString &folder : tables.folderNames()) {
        const QHash<QString, QString> table = shippedStringTable(folder);
        EXPECT_EQ(QSet<QString>(table.keyBegin(), table.keyEnd()), QSet<QString>(source.keyBegin(), source.keyEnd()))
            << "a table the server's language list can name: " << qPrintable(folder);
    }
}

TEST_F(Preferences, ShippedRecognitionLanguagesTakeTheirEngines)
{
    const QList<std::pair<QString, qint64>> languages = {
        { "main", 1 },
        { "yueyu", 1 },
        { "zh_cn,mandarin,zh-hk", 1 },
        { "en_us", 0 },
    };
    // The code with commas is set as one whole value, not as three languages.
    for (const auto &[language, type] : languages) {
        prefs().setAudioLanguage(language);
        EXPECT_EQ(prefs().getASRLanguageType(), type) << qPrintable(language);
        EXPECT_FALSE(prefs().getAsrLanguageName().isEmpty()) << qPrintable(language);
    }
    // With the interface set to en the names come out in English, and a Chinese source text serves
    // as the key to its translation.
    prefs().setUiLanguageCode(QStringLiteral("en"));
    prefs().setAudioLanguage(QStringLiteral("main"));
    EXPECT_EQ(prefs().getAsrLanguageName(), QStringLiteral("Mandarin"));
    EXPECT_EQ(prefs().codeName(QStringLiteral("网络异常")), QStringLiteral("Network error"));
}

} // namespace
