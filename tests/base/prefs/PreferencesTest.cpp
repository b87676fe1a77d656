/*
 * Checks what the preference store answers before a choice is made, after it, after a restart, and
 * when the defaults are cleared or changed behind its back. Some values are read from the defaults
 * on each call, others are copied when the store is created, so many tests call restart() to see
 * what was really stored. chooseEverything() and expectEverythingChosen() form a pair that must
 * change together. The model-dependent defaults come from the shipped device configurations, so
 * editing those can change the expected values here.
 */
#include "device/config/DefaultSearchEngine.h"
#include "tests/base/prefs/PreferencesFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// The five preferences that default to the connected model's settings.
using ModelDefaults = QStringList;

// The order is a contract: recognition language, its target, translation target, orcToLanguage,
// search engine. The expected lists in the tests are written in the same order.
ModelDefaults readModelDefaults(const LanguageManger &prefs)
{
    return { prefs.audioLanguage(), prefs.audioToLanguage(), prefs.tranToLanguage(), prefs.orcToLanguage(),
        prefs.searchEngine() };
}

// Every preference that has a fixed default, as the store answers it.
void expectFixedDefaults(const LanguageManger &prefs)
{
    EXPECT_EQ(prefs.orcFromLanguage(), QStringLiteral("auto"));
    EXPECT_FALSE(prefs.typingeEnter());
    EXPECT_FALSE(prefs.transOpen());
    EXPECT_FALSE(prefs.bootUpSwitch());
    EXPECT_TRUE(prefs.enablePtt());
    EXPECT_TRUE(prefs.enableOpenUrl());
    EXPECT_FALSE(prefs.dialogMode());
    EXPECT_EQ(prefs.outMode(), 0);
    // The default is 1, not 0, so a store that took a saved 0 for an absent key would be noticed.
    EXPECT_EQ(prefs.regionIndex(), 1u);
    // This and the next two values rest on the fake locale's initial language and the shipped
    // tables, so they hold only for tests that have changed neither.
    EXPECT_EQ(prefs.uiLanguageIndex(), 0u) << "the index of the Simplified Chinese system language";
    EXPECT_EQ(prefs.uiLanguageCode(), QStringLiteral("zh-Hans-CN"));
    EXPECT_EQ(prefs.tranFromLanguage(), QStringLiteral("自动"));
}

// Gives every stored preference a value other than its default.
void chooseEverything(LanguageManger &prefs)
{
    // These texts differ from the built-in values and from the defaults of models 7 and 205, the
    // ones used with this function. A setter that did nothing would therefore be noticed.
    prefs.setAudioLanguage(QStringLiteral("yueyu"));
    prefs.setAudioToLanguage(QStringLiteral("ja"));
    prefs.setTranFromLanguage(QStringLiteral("fr"));
    prefs.setTranToLanguage(QStringLiteral("de"));
    prefs.setOrcFromLanguage(QStringLiteral("ENG"));
    prefs.setOrcToLanguage(QStringLiteral("ko"));
    prefs.setSearchEngine(QStringLiteral("https://duckduckgo.com/?q="));
    prefs.setTypingeEnter(true);
    prefs.setTransOpen(true);
    prefs.setBootUpSwitch(true);
    // These two are on by default, so false is the value that proves something was stored.
    prefs.setEnablePtt(false);
    prefs.setEnableOpenUrl(false);
    prefs.setDialogMode(true);
    prefs.setOutMode(1);
    prefs.setUiLanguageIndex(4);
    prefs.setRegionIndex(0);
    prefs.setUiLanguageCode(QStringLiteral("cht"));
}

void expectEverythingChosen(const LanguageManger &prefs)
{
    EXPECT_EQ(prefs.audioLanguage(), QStringLiteral("yueyu"));
    EXPECT_EQ(prefs.audioToLanguage(), QStringLiteral("ja"));
    EXPECT_EQ(prefs.tranFromLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(prefs.tranToLanguage(), QStringLiteral("de"));
    EXPECT_EQ(prefs.orcFromLanguage(), QStringLiteral("ENG"));
    EXPECT_EQ(prefs.orcToLanguage(), QStringLiteral("ko"));
    EXPECT_EQ(prefs.searchEngine(), QStringLiteral("https://duckduckgo.com/?q="));
    EXPECT_TRUE(prefs.typingeEnter());
    EXPECT_TRUE(prefs.transOpen());
    EXPECT_TRUE(prefs.bootUpSwitch());
    EXPECT_FALSE(prefs.enablePtt());
    EXPECT_FALSE(prefs.enableOpenUrl());
    EXPECT_TRUE(prefs.dialogMode());
    EXPECT_EQ(prefs.outMode(), 1);
    EXPECT_EQ(prefs.uiLanguageIndex(), 4u);
    EXPECT_EQ(prefs.regionIndex(), 0u) << "a stored 0 is a value, not an absent key";
    EXPECT_EQ(prefs.uiLanguageCode(), QStringLiteral("cht"));
}

TEST_F(Preferences, LanguagesAndSearchEngineDefaultToTheConnectedModel)
{
    const QString baidu = QStringLiteral("https://www.baidu.com/s?wd=");
    const QString google = QStringLiteral("https://www.google.com/search?q=");
    EXPECT_EQ(
        readModelDefaults(prefs()), (ModelDefaults { "main", "en", "en", "en", DefaultSearchEngine::searchAddress() }))
        << "no mouse: the built-in values";

    const QList<std::pair<qint64, ModelDefaults>> models = {
        { 7, { "main", "en", "en", "en", baidu } },
        { 205, { "en_us", "zh", "main", "main", google } },
        { 2287, { "main", "en", "en", "en", google } },
    };
    // connectModel() does not make the store again, and nothing has been stored. The same object
    // must therefore follow each newly loaded configuration, which shows that these defaults are
    // not copied at creation.
    for (const auto &[model, expected] : models) {
        connectModel(model);
        EXPECT_EQ(readModelDefaults(prefs()), expected) << "model " << model;
        expectFixedDefaults(prefs());
    }
}

TEST_F(Preferences, StoredValuesSurviveARestartUnderTheirKeys)
{
    connectModel(205);
    chooseEverything(prefs());
    // Checked before the restart as well, to tell a setter that fails at once from a value that is
    // not saved.
    expectEverythingChosen(prefs());

    // From here the values can come only from the file at m_path, since store, configuration and
    // defaults are all made anew.
    restart();
    expectEverythingChosen(prefs());

    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // These names are the file's format: renaming one would lose the choices users have already
    // saved. "regionIndexxKey" really is spelled with a double x.
    const QList<std::pair<QString, QJsonValue>> keys = {
        { "audioLanguageIndexKey", "yueyu" },
        { "audioToLanguageIndexKey", "ja" },
        { "tranFromLanguageIndexKey", "fr" },
        { "tranToLanguageIndexKey", "de" },
        { "orcFromLanguageIndexKey", "ENG" },
        { "orcToLanguageIndexKey", "ko" },
        { "searchEngineIndexKey", "https://duckduckgo.com/?q=" },
        { "typingeEnterIndexKey", true },
        { "transOpenIndexKey", true },
        { "bootUpSwitchIndexKey", true },
        { "enablePttIndexKey", false },
        { "enableOpenUrlIndexKey", false },
        { "dialogModeIndexKey", true },
        { "outModeIndexKey", 1 },
        { "uiLanguageIndexKey", 4 },
        { "regionIndexxKey", 0 },
        { "uiLanguageCodeIndexKey", "cht" },
    };
    // JSON values compare by type too, so a switch saved as 1 instead of true would fail.
    for (const auto &[key, value] : keys)
        EXPECT_EQ(stored.value(key), value) << qPrintable(key);
    // The 17 keys match the 17 setters in chooseEverything(), so a key that anything else wrote to
    // the file would show up here.
    EXPECT_EQ(stored.size(), keys.size());
}

TEST_F(Preferences, ClearingTheWholeStoreBringsBackTheDefaults)
{
    connectModel(7);
    chooseEverything(prefs());
    // Empties the defaults without going through the store's setters, so the store is not told.
    defaults().removePersistentDomain();

    EXPECT_EQ(readModelDefaults(prefs()), (ModelDefaults { "main", "en", "en", "en", "https://www.baidu.com/s?wd=" }))
        << "values read on each call fall back at once";
    EXPECT_FALSE(prefs().typingeEnter());
    EXPECT_EQ(prefs().uiLanguageCode(), QStringLiteral("zh-Hans-CN"));
    EXPECT_TRUE(prefs().transOpen()) << "values read at creation keep their memory for the run";
    EXPECT_EQ(prefs().outMode(), 1);

    // Drops the copies held in memory, after which the remaining values return to their defaults
    // too.
    restart();
    EXPECT_EQ(readModelDefaults(prefs()), (ModelDefaults { "main", "en", "en", "en", "https://www.baidu.com/s?wd=" }));
    expectFixedDefaults(prefs());
}

TEST_F(Preferences, ValuesReadAtCreationDoNotSeeOutsideChanges)
{
    // The store is made on the first prefs() call. Without this line it would be created only
    // after the changes below and would already see them.
    prefs();
    // Written straight to the defaults, since the store's own setters would also update its
    // copies.
    defaults().setBool(true, QStringLiteral("transOpenIndexKey"));
    defaults().setInteger(1, QStringLiteral("outModeIndexKey"));
    defaults().setString(QStringLiteral("jp"), QStringLiteral("uiLanguageCodeIndexKey"));
    defaults().setBool(true, QStringLiteral("typingeEnterIndexKey"));

    EXPECT_FALSE(prefs().transOpen());
    EXPECT_EQ(prefs().outMode(), 0);
    EXPECT_EQ(prefs().uiLanguageCode(), QStringLiteral("jp")) << "read on each call";
    EXPECT_TRUE(prefs().typingeEnter()) << "read on each call";

    restart();
    EXPECT_TRUE(prefs().transOpen());
    EXPECT_EQ(prefs().outMode(), 1);
}

TEST_F(Preferences, ANullTextRemovesTheChoiceAndTheDefaultAppliesAgain)
{
    connectModel(205);
    chooseEverything(prefs());
    // A null text takes the key away instead of saving an empty text, so the getters fall back to
    // model 205 or the system language.
    prefs().setAudioLanguage(QString());
    prefs().setAudioToLanguage(QString());
    prefs().setTranFromLanguage(QString());
    prefs().setTranToLanguage(QString());
    prefs().setOrcToLanguage(QString());
    prefs().setSearchEngine(QString());
    prefs().setUiLanguageCode(QString());
    EXPECT_EQ(readModelDefaults(prefs()),
        (ModelDefaults { "en_us", "zh", "main", "main", "https://www.google.com/search?q=" }));
    EXPECT_EQ(prefs().tranFromLanguage(), QStringLiteral("自动"));
    EXPECT_EQ(prefs().uiLanguageCode(), QStringLiteral("zh-Hans-CN"));

    // Handled apart from the others because this getter answers from memory: it returns the null
    // itself, and "auto" comes back only with a new store.
    prefs().setOrcFromLanguage(QString());
    EXPECT_TRUE(prefs().orcFromLanguage().isNull()) << "null stays in memory for the run";
    EXPECT_FALSE(defaults().contains(QStringLiteral("orcFromLanguageIndexKey")));
    restart();
    EXPECT_EQ(prefs().orcFromLanguage(), QStringLiteral("auto"));

    // Not null, so it is stored. Had it been treated as a removal, the getter would return model
    // 205's search address.
    prefs().setSearchEngine(QStringLiteral(""));
    EXPECT_EQ(prefs().searchEngine(), QStringLiteral("")) << "an empty text is a choice";
}

TEST_F(Preferences, StoredValuesOfAnotherTypeAreReadLeniently)
{
    // No prefs() call comes before these writes, so the store is created afterwards and its copied
    // values see them as well.
    defaults().setString(QStringLiteral("YES"), QStringLiteral("enablePttIndexKey"));
    defaults().setInteger(0, QStringLiteral("transOpenIndexKey"));
    defaults().setString(QStringLiteral("3"), QStringLiteral("regionIndexxKey"));
    // Negative modes are not clamped: -1 comes back as -1.
    defaults().setInteger(-1, QStringLiteral("outModeIndexKey"));
    // A number under a text key is read as its decimal digits, "42".
    defaults().setInteger(42, QStringLiteral("audioLanguageIndexKey"));
    EXPECT_TRUE(prefs().enablePtt());
    EXPECT_FALSE(prefs().transOpen());
    EXPECT_EQ(prefs().regionIndex(), 3u);
    EXPECT_EQ(prefs().outMode(), -1);
    EXPECT_EQ(prefs().audioLanguage(), QStringLiteral("42"));
}

TEST_F(Preferences, TheSystemLanguageGivesTheDefaultInterfaceLanguageAndIndex)
{
    // Only the first system language counts: "de-DE" gives 3 although "en" follows it. French has
    // no index of its own and gets 2, that of English, while the language code stays "fr-FR".
    const QList<std::pair<QString, quint64>> systems = {
        { "zh-Hant-TW", 1 },
        { "en-US", 2 },
        { "de-DE", 3 },
        { "ja-JP", 4 },
        { "fr-FR", 2 },
    };
    for (const auto &[language, index] : systems) {
        m_locale.languages = QStringList { language, QStringLiteral("en") };
        // A new store for each language, so that nothing worked out at creation is carried over
        // from the previous one.
        restart();
        EXPECT_EQ(prefs().uiLanguageIndex(), index) << qPrintable(language);
        EXPECT_EQ(prefs().uiLanguageCode(), language);
    }
}

TEST_F(Preferences, NotStoredValuesStartEmpty)
{
    EXPECT_TRUE(prefs().accessToken().isNull());
    EXPECT_TRUE(prefs().uiLanguageList().isEmpty());
    // Both values live in memory only: after the restart they are gone, and the token never
    // reaches the defaults file.
    prefs().setAccessToken(QStringLiteral("token"));
    prefs().setUiLanguageList({ QVariantMap { { "lang", "en" }, { "langName", "English" } } });
    restart();
    EXPECT_TRUE(prefs().accessToken().isNull());
    EXPECT_TRUE(prefs().uiLanguageList().isEmpty());
    // Holds only because making a store and reading from it write nothing; a default saved at
    // start-up would create the file.
    EXPECT_FALSE(QFile::exists(m_path)) << "nothing was written";
}

} // namespace
