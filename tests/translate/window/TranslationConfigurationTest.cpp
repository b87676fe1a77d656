/*
 * Checks how the translation preferences are read from, defaulted in and written back to a JSON
 * store on disk. Each load builds a new store and new preferences over the same file, which stands
 * for a restart of the program, and the tests compare what the getters return with what the file
 * holds. A small settings file names the helper's login item, and a factory handed to the
 * preferences makes a fake one that records its calls. A reference from one load must not be used
 * after the next.
 */
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "platform/fake/FakeLoginItem.h"
#include "tests/support/TestEnvironment.h"
#include "translate/window/Configuration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace
{

// What a first load leaves in the file. The translate identifier and the launch preference are not
// among these keys, as they are written only once they are set.
const QStringList StoredKeys = { "configuration_auto_copy_translate_result", "configuration_from", "configuration_to",
    "configuration_pin", "configuration_fold" };

// The preferences over a store of their own, read again from the file as a new start
// would, and with the login items they make kept for the test.
class TranslationConfiguration : public ::testing::Test
{
protected:
    // The old preferences go first because they were built on the store that the next line
    // replaces. The returned reference lasts until the following load.
    Configuration &load()
    {
        configuration.reset();
        defaults.emplace(filePath);
        configuration.emplace(*defaults, settings, [this](const QString &identifier) {
            identifiers << identifier;
            auto item = std::make_unique<platform::FakeLoginItem>();
            // The plain pointer is taken before ownership passes to the caller, so it is good only
            // while the item made for these preferences lives.
            loginItem = item.get();
            return item;
        });
        return *configuration;
    }

    // Reads the file itself, so a change held only in memory does not show. If the file cannot be
    // opened, the test is marked as failed and the object is empty.
    QJsonObject file() const
    {
        QFile stored(filePath);
        EXPECT_TRUE(stored.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(stored.readAll()).object();
    }

    // Has to be declared first: the store's path and the settings below are both built from it
    // during initialisation.
    const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("configuration"));
    const QString filePath = folder + QStringLiteral("/UserDefaults.json");
    // The first of the two paths names a file that is not created here, so the identifier has to
    // come from the second.
    ServiceSettings settings { { folder + QStringLiteral("/missing-defaults.ini"), writeSettings() } };
    std::optional<UserDefaults> defaults;
    std::optional<Configuration> configuration;
    QStringList identifiers;
    platform::FakeLoginItem *loginItem = nullptr;

private:
    // Called while the members are being initialised, so it may use only the folder. The file is
    // closed on return and is therefore complete when the settings get its path.
    QString writeSettings() const
    {
        const QString path = folder + QStringLiteral("/deskloom.ini");
        QFile ini(path);
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[translation]\nloginItemIdentifier=org.example.Helper\n");
        return path;
    }
};

TEST_F(TranslationConfiguration, TheFirstLoadWritesEveryDefaultButTheIdentifier)
{
    Configuration &configuration = load();

    EXPECT_FALSE(configuration.autoCopyTranslateResult());
    EXPECT_FALSE(configuration.translateIdentifier().has_value());
    EXPECT_EQ(configuration.from(), 0u);
    EXPECT_EQ(configuration.to(), 5u);
    EXPECT_FALSE(configuration.isPin());
    EXPECT_FALSE(configuration.isFold());
    EXPECT_FALSE(configuration.automaticallyChecksForUpdates());

    const QJsonObject stored = file();
    // Both lists are sorted, so the comparison is about which keys exist and not about their
    // order.
    QStringList keys = stored.keys();
    keys.sort();
    QStringList expected = StoredKeys;
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(stored.value("configuration_to").toInteger(), 5);
    EXPECT_TRUE(stored.value("configuration_pin").isBool());
    EXPECT_TRUE(identifiers.isEmpty()) << "the login item is left alone until asked";
}

// A stored value of another type gives way to the default, written back; a number of any
// kind is a number.
TEST_F(TranslationConfiguration, OnlyNumbersAreTakenAsLanguages)
{
    struct Case {
        const char *name;
        QVariant stored;
        Language from;
        QJsonValue afterLoad;
    };
    // Text gives way to 0 even when it spells a number: "7" is read as 0 and the file then holds
    // 0. A boolean does count as a number, so true is read as 1, and since it was accepted the
    // file keeps true.
    const QList<Case> cases = {
        { "text", QStringLiteral("abc"), 0, 0 },
        { "a number as text", QStringLiteral("7"), 0, 0 },
        { "a number", QVariant::fromValue<qint64>(7), 7, 7 },
        { "a boolean", true, 1, true },
        { "a list", QVariantList { 7 }, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, so each one starts with only its own stored value.
        QFile::remove(filePath);
        // The temporary store writes the value and is gone at the end of the statement, before the
        // load opens the same file.
        UserDefaults(filePath).setObject(c.stored, QStringLiteral("configuration_from"));
        EXPECT_EQ(load().from(), c.from);
        EXPECT_EQ(file().value("configuration_from"), c.afterLoad);
    }
}

TEST_F(TranslationConfiguration, ChangesAreStoredAtOnceAndKeptForTheNextStart)
{
    {
        // The block ends this reference before the next load destroys the preferences behind it.
        Configuration &configuration = load();
        configuration.setAutoCopyTranslateResult(true);
        configuration.setTranslateIdentifier(QStringLiteral("Baidu"));
        configuration.setFrom(12);
        configuration.setTo(1);
        configuration.setIsPin(true);
        configuration.setIsFold(true);
        // Read while the preferences still exist, which shows that the setter wrote the value and
        // not their destruction.
        EXPECT_EQ(file().value("configuration_translate_identifier").toString(), QStringLiteral("Baidu"));
    }
    Configuration &reloaded = load();
    EXPECT_TRUE(reloaded.autoCopyTranslateResult());
    EXPECT_EQ(reloaded.translateIdentifier(), std::optional<QString>(QStringLiteral("Baidu")));
    EXPECT_EQ(reloaded.from(), 12u);
    EXPECT_EQ(reloaded.to(), 1u);
    EXPECT_TRUE(reloaded.isPin());
    EXPECT_TRUE(reloaded.isFold());

    // No identifier means no key: the entry is removed instead of being stored empty, and the next
    // load reports none again.
    reloaded.setTranslateIdentifier(std::nullopt);
    EXPECT_FALSE(file().contains("configuration_translate_identifier"));
    EXPECT_FALSE(load().translateIdentifier().has_value());
}

// The launch preference lives only in the store and is handed to the helper's login item,
// named by the settings, whenever it is read or changed.
TEST_F(TranslationConfiguration, TheLaunchPreferenceSetsTheHelpersLoginItem)
{
    Configuration &configuration = load();
    // The first read also makes the login item, so the pointer and the identifier can be checked
    // only after it.
    EXPECT_FALSE(configuration.launchAtStartup());
    ASSERT_NE(loginItem, nullptr);
    EXPECT_EQ(identifiers, QStringList { QStringLiteral("org.example.Helper") });

    configuration.setLaunchAtStartup(true);
    EXPECT_TRUE(file().value("configuration_launch_at_startup").toBool());
    // Changes the store behind the preferences' back; a value remembered from the setter would
    // still answer true.
    defaults->setBool(false, QStringLiteral("configuration_launch_at_startup"));
    EXPECT_FALSE(configuration.launchAtStartup()) << "read from the store on every call";
    // In order: the first read hands over false, the setter true, and the read after the store was
    // changed false.
    EXPECT_EQ(loginItem->calls, (std::vector<bool> { false, true, false }));
    EXPECT_EQ(identifiers.size(), 1) << "one login item for the life of the preferences";

    configuration.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(configuration.automaticallyChecksForUpdates());
}

} // namespace
