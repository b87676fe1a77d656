/*
 * Checks how MKeyManager settles the function number of eight key presses: a stored choice wins,
 * otherwise the connected model's default from DeviceConfigManger applies. The fixture shares one
 * session, one folder tree and one store file between both objects. A test connects a model, sets
 * or reads presses, and may call restart to see what the store file kept. Reading is not neutral,
 * since working out a missing voice or AI default removes a stored choice.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

// Model 7 gives every key a default; model 8 gives none; model 9 only the M key, in its setting.
const QByteArray SevenJson = R"({"buttons": [
    {"name": "voice_key", "long_default": 23, "short_default": 16},
    {"name": "ai_key", "long_default": 16, "short_default": 11},
    {"name": "translate_key", "long_default": 8, "short_default": 9},
    {"name": "m_key", "long_default": 7, "short_default": 18}]})";
const QByteArray EightJson = R"({"device": "Eight"})";
const QByteArray NineJson = R"({"setting": {"mKeyLong_function": 16, "mKeyShort_function": "11"}})";

using EightPresses = std::array<KeyFunctionNumber, 8>;

// mKeyShort, mKeyLong, aiKeyShort, aiKeyLong, voiceKeyShort, voiceKeyLong, trKeyShort, trKeyLong.
EightPresses readAll(const MKeyManager &keys)
{
    return { keys.mKeyShort(), keys.mKeyLong(), keys.aiKeyShort(), keys.aiKeyLong(), keys.voiceKeyShort(),
        keys.voiceKeyLong(), keys.trKeyShort(), keys.trKeyLong() };
}

// Owns the store, the configuration and the key assignment through pointers so that restart can
// replace them, while the session, the folder tree and the store's path stay the same.
class KeyFunctionAssignment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.addModel(QStringLiteral("07.Seven"), SevenJson);
        m_tree.addModel(QStringLiteral("08.Eight"), EightJson);
        m_tree.addModel(QStringLiteral("09.Nine"), NineJson);
    }

    // Can be called again with another model. The manager and the stored choices stay, so only the
    // defaults behind them change.
    void connect(qint64 model)
    {
        testsupport::connectMouse(m_session, model);
        m_config->listFilesAndDirectoriesAt(m_tree.path());
    }

    // The store and the key assignment as a new launch finds them.
    void restart()
    {
        // The key assignment was built from the store and the configuration, so it goes first and
        // is rebuilt last. The new configuration also needs its own scan of the tree.
        m_keys.reset();
        m_defaults = std::make_unique<UserDefaults>(m_path);
        m_config = std::make_unique<DeviceConfigManger>(m_session, *m_defaults, m_database, m_texts);
        m_config->listFilesAndDirectoriesAt(m_tree.path());
        m_keys = std::make_unique<MKeyManager>(*m_defaults, *m_config);
    }

    MKeyManager &keys() { return *m_keys; }
    UserDefaults &defaults() { return *m_defaults; }

    testsupport::BuiltinConfigTree m_tree;
    RVUserInfoData m_session;
    QString m_path
        = testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + QStringLiteral("/UserDefaults.json");
    std::unique_ptr<UserDefaults> m_defaults = std::make_unique<UserDefaults>(m_path);
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts m_texts;
    std::unique_ptr<DeviceConfigManger> m_config
        = std::make_unique<DeviceConfigManger>(m_session, *m_defaults, m_database, m_texts);
    // Declared last because it is built from the store and the configuration above, and so that it
    // is destroyed before them.
    std::unique_ptr<MKeyManager> m_keys = std::make_unique<MKeyManager>(*m_defaults, *m_config);
};

TEST_F(KeyFunctionAssignment, EachModelGivesItsDefaultsToTheEightPresses)
{
    // Model 7 takes each number from its buttons: the M key's 18 and 7 come first. Model 8 shows
    // the fallbacks alone. Model 9 differs from it only in the M key, which takes 11 and 16 from
    // its setting.
    const QList<std::pair<qint64, EightPresses>> models = {
        { 7, { 18, 7, 11, 16, 16, 23, 9, 8 } },
        { 8, { 9, 7, 21, 7, 7, 7, -1, 8 } },
        { 9, { 11, 16, 21, 7, 7, 7, -1, 8 } },
    };
    for (const auto &[model, expected] : models) {
        connect(model);
        EXPECT_EQ(readAll(keys()), expected) << "model " << model;
    }
}

// 0 and -1 are real choices, so "nothing stored" must be told apart by the key's absence and not
// by the value.
TEST_F(KeyFunctionAssignment, StoredNumbersSurviveARestartAsSignedNumbers)
{
    connect(7);
    keys().setMKeyShort(-1);
    keys().setMKeyLong(0);
    keys().setAiKeyShort(-1);
    keys().setAiKeyLong(33);
    keys().setVoiceKeyShort(8);
    keys().setVoiceKeyLong(-1);
    keys().setTrKeyShort(0);
    keys().setTrKeyLong(-1);
    const EightPresses chosen = { -1, 0, -1, 33, 8, -1, 0, -1 };
    EXPECT_EQ(readAll(keys()), chosen);

    restart();
    EXPECT_EQ(readAll(keys()), chosen) << "0 stays 0 and -1 stays -1, not the model's defaults";

    // Reads the file itself, because a -1 written as a huge unsigned number could still come back
    // as -1 through the getters.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value(QStringLiteral("TrKeyLongIndexKey")).toDouble(), -1.0);
    EXPECT_EQ(stored.value(QStringLiteral("MKeyLongIndexKey")).toDouble(), 0.0);
}

// Model 8 gives no AI or voice default, so the stored -1 and 16 lose to the fallbacks 21 and 7.
// Which read comes first matters here.
TEST_F(KeyFunctionAssignment, WithoutVoiceOrAiDefaultsTheirStoredLongVoiceAndShortAiAreForgotten)
{
    connect(8);
    keys().setAiKeyShort(-1);
    keys().setAiKeyLong(16);
    keys().setVoiceKeyShort(23);
    keys().setVoiceKeyLong(16);
    EXPECT_EQ(keys().aiKeyShort(), 21);
    EXPECT_FALSE(defaults().contains(QStringLiteral("AiKeyShortIndexKey")));
    EXPECT_EQ(keys().aiKeyLong(), 16) << "only the AI key's short press is forgotten";
    EXPECT_EQ(keys().voiceKeyShort(), 23);
    // Checked before voiceKeyLong is read, so the removal can only come from the short press read
    // just above, which itself keeps its choice of 23.
    EXPECT_FALSE(defaults().contains(QStringLiteral("VoiceKeyLongIndexKey")))
        << "working out the voice key's short default forgets its long press too";
    EXPECT_EQ(keys().voiceKeyLong(), 7);

    // The removals must have reached the file too, or the old choices would return with the new
    // store.
    restart();
    EXPECT_EQ(keys().aiKeyShort(), 21);
    EXPECT_EQ(keys().voiceKeyLong(), 7);
    EXPECT_EQ(keys().voiceKeyShort(), 23);
}

// The counterpart for model 7: its defaults 11 and 23 exist, so no fallback runs and both choices
// survive being read.
TEST_F(KeyFunctionAssignment, WithAnAiDefaultAStoredMinusOneIsKept)
{
    connect(7);
    keys().setAiKeyShort(-1);
    keys().setVoiceKeyLong(8);
    EXPECT_EQ(keys().aiKeyShort(), -1);
    EXPECT_EQ(keys().voiceKeyLong(), 8);
    EXPECT_TRUE(defaults().contains(QStringLiteral("AiKeyShortIndexKey")));
}

TEST_F(KeyFunctionAssignment, ChangingTheModelChangesTheDefaultsButNotTheChoices)
{
    connect(7);
    keys().setTrKeyLong(16);
    EXPECT_EQ(keys().trKeyShort(), 9);
    // The same key assignment is kept, so defaults must be looked up at each read: the unset click
    // moves from 9 to -1, while the chosen 16 outlasts model 8's default of 8.
    connect(8);
    EXPECT_EQ(keys().trKeyShort(), -1) << "a translate click then opens the screen-region capture";
    EXPECT_EQ(keys().trKeyLong(), 16);
}

// The first four checks show the values for an empty store. After restart a new MKeyManager can
// know the texts and the type only from the file, including a path with non-ASCII characters and a
// negative type.
TEST_F(KeyFunctionAssignment, TextsAndTheTypeAreLoadedAtStartAndStoredWhenSet)
{
    EXPECT_EQ(keys().openUrl(), QString());
    EXPECT_EQ(keys().fileUrl(), QString());
    EXPECT_EQ(keys().mKey_searchEngine(), QStringLiteral("www.baidu.com"));
    EXPECT_EQ(keys().type(), 7);

    keys().setOpenUrl(QStringLiteral("example.invalid/page"));
    keys().setMKey_searchEngine(QStringLiteral("www.google.com"));
    keys().setFileUrl(QStringLiteral("/home/user/文档/notes.txt"));
    keys().setType(-1);
    restart();
    EXPECT_EQ(keys().openUrl(), QStringLiteral("example.invalid/page"));
    EXPECT_EQ(keys().mKey_searchEngine(), QStringLiteral("www.google.com"));
    EXPECT_EQ(keys().fileUrl(), QStringLiteral("/home/user/文档/notes.txt"));
    EXPECT_EQ(keys().type(), -1);
}

} // namespace
