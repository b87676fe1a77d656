/*
 * Checks that the real start-up services read and write the shared language preferences, and that
 * a version change resets those preferences. The language tests feed system languages through the
 * fake locale, let the delegate build the status item and compare the menu titles. Because the
 * preferences and the locale are shared between tests, the fixture and the tests put back what
 * they change.
 */
#include "app/shell/DefaultStartupServices.h"
#include "base/prefs/LanguageManger.h"
#include "device/config/MKeyManager.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/app/shell/StartupFixture.h"

namespace
{

// The application's own start-up services over the shared preferences, with the
// system languages of the installed fake locale.
class StartupPreferences : public StartupFixtureOver<DefaultStartupServices>
{
protected:
    // A stored interface language wins over the system languages, so one left behind would decide
    // the menu texts in the tests of the system language.
    StartupPreferences() { UserDefaults::standardUserDefaults().removeObjectForKey(UiLanguageCodeKey); }

    // The fake locale is reached through the process-wide services, so its languages are put back
    // for whatever runs next.
    ~StartupPreferences() override
    {
        systemLocale().languages = m_savedLanguages;
        LanguageManger::sharedLanguageManger().setUiLanguageCode(QString());
    }

    // Builds the status item anew under the given languages and returns its titles. Callers
    // compare the whole list after several calls, so addStatusItem has to replace the earlier
    // entries, not append to them.
    QStringList statusMenuUnder(const QStringList &languages)
    {
        systemLocale().languages = languages;
        delegate->addStatusItem();
        QStringList titles;
        for (const auto &entry : statusItem().menu)
            titles.append(entry.title);
        return titles;
    }

    static platform::FakeSystemLocale &systemLocale()
    {
        return static_cast<platform::FakeSystemLocale &>(*platform::services().systemLocale);
    }

    const QString UiLanguageCodeKey = QStringLiteral("uiLanguageCodeIndexKey");
    // Initialised before the constructor body and before a test can change the languages, so it
    // holds the values to restore.
    const QStringList m_savedLanguages = systemLocale().languages;
};

TEST_F(StartupPreferences, TheStatusMenuSpeaksTheSystemLanguage)
{
    // The two Chinese tags must give different texts: simplified for zh-Hans-CN, traditional for
    // zh-Hant-TW.
    EXPECT_EQ(statusMenuUnder({ "en-US", "en" }), (QStringList { "Open Morva AI", "Quit Morva AI" }));
    EXPECT_EQ(statusMenuUnder({ "zh-Hans-CN" }), (QStringList { "打开Morva AI", "退出Morva AI" }));
    EXPECT_EQ(statusMenuUnder({ "zh-Hant-TW" }), (QStringList { "打開Morva AI", "結束Morva AI" }));
    EXPECT_EQ(statusMenuUnder({ "ko-KR" }), (QStringList { "打开Morva AI", "退出Morva AI" }))
        << "no Korean table: the Chinese texts";
}

TEST_F(StartupPreferences, TheChosenInterfaceLanguageWinsOverTheSystem)
{
    // The preference uses the code "jp", not the ISO code "ja". With English as the system
    // language, Japanese titles can come only from this stored choice.
    LanguageManger::sharedLanguageManger().setUiLanguageCode(QStringLiteral("jp"));
    EXPECT_EQ(statusMenuUnder({ "en-US" }), (QStringList { "Morva AIを開く", "Morva AIを終了" }));
    LanguageManger::sharedLanguageManger().setUiLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(services.localizedString(QStringLiteral("退出Morva AI")), QStringLiteral("Quit Morva AI"));
}

TEST_F(StartupPreferences, TheLanguageListAndLaunchSwitchAreThePreferences)
{
    const QVariantList list { QVariantMap { { "lang", "en" }, { "langName", "English" } } };
    services.setUiLanguageList(list);
    EXPECT_EQ(LanguageManger::sharedLanguageManger().uiLanguageList(), list);

    LanguageManger &prefs = LanguageManger::sharedLanguageManger();
    // The manager is shared, so the value is saved and written back at the end. The checks between
    // are EXPECT, which lets a failing run still reach the restoring line.
    const bool saved = prefs.bootUpSwitch();
    prefs.setBootUpSwitch(true);
    EXPECT_TRUE(services.bootUpSwitch());
    prefs.setBootUpSwitch(false);
    EXPECT_FALSE(services.bootUpSwitch());
    prefs.setBootUpSwitch(saved);
}

TEST_F(StartupPreferences, AVersionChangeBringsBackTheDefaultsForThisRun)
{
    // Each value is set away from the default expected at the end, for example the region index to
    // 0 where 1 is expected, so a skipped reset cannot pass unnoticed.
    LanguageManger &prefs = neighbours.language;
    prefs.setBootUpSwitch(true);
    prefs.setTransOpen(true);
    prefs.setOutMode(1);
    prefs.setEnablePtt(false);
    prefs.setRegionIndex(0);
    prefs.setOrcFromLanguage(QStringLiteral("ENG"));
    MKeyManager &keys = neighbours.keys;
    keys.setOpenUrl(QStringLiteral("https://example.org"));
    keys.setFileUrl(QStringLiteral("/tmp/notes.txt"));
    // A stored version this old makes the running application count as newer, which triggers the
    // clearing.
    neighbours.defaults.setString(QStringLiteral("0.0.1"), QStringLiteral("kStoredVersionKey"));

    // The delegate on the store that the preferences read, as in the application.
    AppDelegate launch(services, platform, neighbours.defaults, session, homeView.neighbours());
    // The clearing has to come before the login item is set: the item must receive the reset value
    // false, not the true stored above.
    launch.checkAndClearCacheIfNeeded();
    launch.setttingBootUpAction();

    EXPECT_EQ(loginItem().calls, std::vector<bool> { false }) << "launch at login is off by default";
    EXPECT_FALSE(prefs.bootUpSwitch());
    EXPECT_FALSE(prefs.transOpen());
    EXPECT_EQ(prefs.outMode(), 0);
    EXPECT_TRUE(prefs.enablePtt());
    EXPECT_EQ(prefs.regionIndex(), 1u);
    EXPECT_EQ(prefs.orcFromLanguage(), QStringLiteral("auto"));
    EXPECT_EQ(keys.openUrl(), QString());
    EXPECT_EQ(keys.fileUrl(), QString());
}

} // namespace
