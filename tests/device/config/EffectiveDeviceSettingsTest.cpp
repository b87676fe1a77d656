/*
 * Checks which answer DeviceConfigManger gives when a setting can come from a built-in JSON
 * folder, from the session's cloud model, or from neither. Tests build a Scene, connect a mouse by
 * model number and read the manager's getters. For a setting the cloud covers, the mere presence
 * of a cloud model switches the built-in value off, so an empty cloud object leads to the default;
 * other settings stay built-in. The folder tree has to be filled before connect, which makes the
 * manager scan it. Reading a key default can also change state, because some fallbacks remove a
 * stored choice from UserDefaults.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/UserDefaults.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DeviceConfigManger.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// There is no translation_toLanguage here, so that setting shows its default "en" even when this
// configuration is loaded. The M key values come once as a number (16) and once as text ("11"),
// and the expected rows keep the two apart.
const QByteArray SevenJson = R"({
    "showHiddenTab": true, "mKeyShortClick": false, "mKeyGoogleEngine": true,
    "productDesc1": "Seven desc", "backgroundColor": "#1234AB", "customMenu": "my_device,mkey_set",
    "settingMenu": "settings,feedback", "titleText": "Seven title", "titleTextColor": "#00FF00",
    "hiddenMenu": "hidden_menu", "displayName": {"cn": "七", "en": "Seven"},
    "userManual": {"zh": "https://manual.invalid/zh", "en": "https://manual.invalid/en"},
    "setting": {"asr_languageAndAccent": "de", "getword_tranToLanguage": "main", "snapshot_tranToLanguage": "ja",
                "search_engine": "https://search.invalid/?q=", "mKeyLong_function": 16, "mKeyShort_function": "11"},
    "KeyAction": [{"key": "voice_key", "mark": "TypingEnter,BufferInDialogMode"}, {"mark": ""}],
    "brandImage": "brand.png", "productImage": "device.png", "serviceImage": "service.png", "tabImage": "tab.png",
    "productBottomImage": "bottom.png", "productAiImage": "ai.png", "productTypeImage": "voice.png",
    "productMImage": "mkey.png", "productTransImage": "trans.png", "titleImage": "title.png"
})";

// The forms differ from the built-in ones: the menu is a list, and the manual and display name are
// plain texts instead of objects by language. Nothing here gives settingMenu, hiddenMenu or
// KeyAction, so with this cloud model their getters still have to show the values of SevenJson.
const QByteArray FullCloudJson = R"({
    "uiSetting": {"productDesc1": "Cloud desc", "userManual": "https://cloud.invalid/manual",
                  "mKeyGoogleEngine": false, "customMenu": ["voice_typing", "text_translation"]},
    "userSetting": {"asr_languageAndAccent": "fr", "getword_tranToLanguage": "main", "snapshot_tranToLanguage": "ko",
                    "translation_toLanguage": "es", "search_engine": "https://cloud.invalid/s?q=",
                    "mKeyLong_function": "23", "mKeyShort_function": 12},
    "driverSetting": {"displayName": "Cloud Seven", "mKeyShortClick": true, "showHiddenTab": false,
                      "backgroundColor": "#AB#CDEF", "titleText": "Cloud title", "titleTextColor": "#0000FF"}
})";

// Cloud and EmptyCloud are laid over a scanned built-in folder, not used in place of it. With None
// the folder is never scanned, so the manager has only its defaults.
enum class Source { None, Builtin, Cloud, EmptyCloud };

// Cloud pictures by name, so a test sees which picture was asked for.
class NamedCloudImages : public CloudImageSource
{
public:
    QString getImageCodeWith(const QString &name) const override { return QStringLiteral("cloud:") + name; }
    QStringList getAllImageNames() const override { return {}; }
};

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// A setting as text, with numbers marked, so "16" (text) and 16 (number) differ.
QString describe(const QVariant &value)
{
    // A missing setting must read differently from one that holds an empty text.
    if (!value.isValid())
        return QStringLiteral("nil");
    // A JSON number can arrive in a QVariant as a whole number or as a double, so both kinds get
    // the same mark.
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        return QStringLiteral("number ") + value.toString();
    return value.toString();
}

// A built-in configuration of model 7 and a session whose cloud configuration a test chooses.
class Scene
{
public:
    // The listed picture names are those the image fields of SevenJson refer to. A test that
    // passes other JSON replaces the whole configuration of model 7; nothing is merged with
    // SevenJson.
    explicit Scene(const QByteArray &sevenJson = SevenJson)
    {
        m_tree.addModel(QStringLiteral("07.Seven"), sevenJson,
            { "brand.png", "device.png", "service.png", "tab.png", "bottom.png", "ai.png", "voice.png", "mkey.png",
                "trans.png", "title.png" });
        m_manager.setCloudImageSource(&m_cloudImages);
    }

    // Connects the mouse, then scans the tree, then puts the cloud model into the session. Models
    // a test adds to m_tree must be there before this call, since the scan happens here.
    void connect(qint64 model, Source source)
    {
        testsupport::connectMouse(m_session, model);
        if (source != Source::None)
            m_manager.listFilesAndDirectoriesAt(m_tree.path());
        if (source == Source::Cloud)
            holdCloud(FullCloudJson);
        if (source == Source::EmptyCloud)
            holdCloud("{}");
    }

    // Replaces the session's cloud model, so a test can connect with Builtin and then lay its own
    // JSON on top. Text that is not a JSON object ends up as an empty object, which still counts
    // as a cloud model being present.
    void holdCloud(const QByteArray &json)
    {
        m_session.setDeviceModel(
            std::make_shared<CloudDeviceModel>(CloudDeviceModel::fromJson(QJsonDocument::fromJson(json).object())));
    }

    testsupport::BuiltinConfigTree m_tree;
    NamedCloudImages m_cloudImages;

    RVUserInfoData m_session;
    UserDefaults m_defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts m_texts;
    // Built from the four members above, so it has to stay declared after them: members are
    // initialised in declaration order and destroyed in reverse.
    DeviceConfigManger m_manager { m_session, m_defaults, m_database, m_texts };
};

// One getter with its expected text for each Source. The reader takes a const manager, so only
// const getters fit in a row.
struct GetterRow {
    const char *getter;
    std::function<QString(const DeviceConfigManger &)> read;
    QString none, builtin, cloud, emptyCloud;
};

// The lambda keeps the bare pointer, not a copy of the text, so the key must outlive the returned
// function. The string literals used in the rows do.
std::function<QString(const DeviceConfigManger &)> setting(const char *key)
{
    return [key](const DeviceConfigManger &m) { return describe(m.getDeviceSetting(QLatin1String(key))); };
}

// The last column is the one to watch: with "{}" from the cloud, getDeviceDesc gives "" and not
// "Seven desc", while getSettingMenu still gives the built-in "settings,feedback".
TEST(EffectiveDeviceSettings, EachGetterAnswersFromItsSourceOrItsDefault)
{
    const QString standardMenu = QStringLiteral("my_device,voice_typing,voice_search,text_translation,mkey_set");
    const QString baidu = QStringLiteral("https://www.baidu.com/s?wd=");
    // Some values change on the way. The cloud theme colour "#AB#CDEF" loses both hashes and
    // becomes "ABCDEF"; the cloud title colour loses its hash but the built-in "#00FF00" keeps it.
    // A getword_tranToLanguage of "main" stays "main" from the built-in file but becomes "zh" from
    // the cloud. The cloud number 12 for mKeyShort_function comes back as the text "12", whereas
    // the built-in number 16 stays a number.
    const QList<GetterRow> rows = {
        { "getDeviceDesc", [](auto &m) { return m.getDeviceDesc(); }, "", "Seven desc", "Cloud desc", "" },
        { "getUserManualUrl", [](auto &m) { return m.getUserManualUrl(); }, "", "https://manual.invalid/zh",
            "https://cloud.invalid/manual", "" },
        { "mKeyGoogleEngine", [](auto &m) { return yesNo(m.mKeyGoogleEngine()); }, "NO", "YES", "NO", "NO" },
        { "getCustomMenu", [](auto &m) { return m.getCustomMenu(); }, standardMenu, "my_device,mkey_set",
            "voice_typing,text_translation", standardMenu },
        { "getDisplayName", [](auto &m) { return m.getDisplayName(); }, "", "Seven", "Cloud Seven", "" },
        { "isKeyShortClick", [](auto &m) { return yesNo(m.isKeyShortClick()); }, "NO", "NO", "YES", "NO" },
        { "showHiddenTab", [](auto &m) { return yesNo(m.showHiddenTab()); }, "NO", "YES", "NO", "NO" },
        { "getThemeColorName", [](auto &m) { return m.getThemeColorName(); }, "FF8D1A", "1234AB", "ABCDEF", "FF8D1A" },
        { "getTitleName", [](auto &m) { return m.getTitleName(); }, "Pavex", "Seven title", "Cloud title", "Pavex" },
        { "getTitleColor", [](auto &m) { return m.getTitleColor(); }, "FF8D1A", "#00FF00", "0000FF", "FF8D1A" },
        { "asr_languageAndAccent", setting("asr_languageAndAccent"), "main", "de", "fr", "main" },
        { "getword_tranToLanguage", setting("getword_tranToLanguage"), "en", "main", "zh", "en" },
        { "snapshot_tranToLanguage", setting("snapshot_tranToLanguage"), "en", "ja", "ko", "en" },
        { "translation_toLanguage", setting("translation_toLanguage"), "en", "en", "es", "en" },
        { "search_engine", setting("search_engine"), baidu,
            "https://search.invalid/?q=", "https://cloud.invalid/s?q=", baidu },
        { "mKeyLong_function", setting("mKeyLong_function"), "7", "number 16", "23", "7" },
        { "mKeyShort_function", setting("mKeyShort_function"), "9", "11", "12", "9" },
        { "unknown setting", setting("search_engine_x"), "nil", "nil", "nil", "nil" },
        { "getSettingMenu", [](auto &m) { return m.getSettingMenu(); }, "settings,service,feedback",
            "settings,feedback", "settings,feedback", "settings,feedback" },
        { "getHiddenMenu", [](auto &m) { return m.getHiddenMenu(); }, "", "hidden_menu", "hidden_menu", "hidden_menu" },
        { "isTyEnter", [](auto &m) { return yesNo(m.isTyEnter()); }, "NO", "YES", "YES", "YES" },
    };
    // Each source gets a fresh Scene, so nothing the manager or session holds from one source can
    // reach the next.
    for (const Source source : { Source::None, Source::Builtin, Source::Cloud, Source::EmptyCloud }) {
        Scene scene;
        scene.connect(7, source);
        for (const GetterRow &row : rows) {
            const QString expected = source == Source::None ? row.none
                : source == Source::Builtin                 ? row.builtin
                : source == Source::Cloud                   ? row.cloud
                                                            : row.emptyCloud;
            EXPECT_EQ(row.read(scene.m_manager), expected) << row.getter << " with source " << int(source);
        }
    }
}

// Covers three groups: pictures that stay built-in under a cloud model, pictures that switch to
// the cloud image source, and the title picture, whose getter returns an optional and so is
// checked apart from the lists.
TEST(EffectiveDeviceSettings, CloudPicturesComeFromTheCloudFilesAndTheOthersStayBuiltIn)
{
    using Picture = QString (DeviceConfigManger::*)() const;
    const QList<Picture> builtinOnly
        = { &DeviceConfigManger::getDeviceBrandImageBase64Str, &DeviceConfigManger::getBottomImageBase64Str,
              &DeviceConfigManger::getAiImageBase64Str, &DeviceConfigManger::getVoiceImageBase64Str,
              &DeviceConfigManger::getMImageBase64Str, &DeviceConfigManger::getTransImageBase64Str };
    const QList<std::pair<Picture, QString>> withCloudSource = {
        { &DeviceConfigManger::getDeviceImageBase64Str, "device.png" },
        { &DeviceConfigManger::getServiceImageBase64Str, "service.png" },
        { &DeviceConfigManger::getTabImageBase64Str, "tab.png" },
    };

    // Without a scanned folder the plain getters give an empty text, while the title getter gives
    // no value at all.
    Scene none;
    none.connect(7, Source::None);
    for (const Picture picture : builtinOnly)
        EXPECT_EQ((none.m_manager.*picture)(), QString());
    for (const auto &[picture, name] : withCloudSource)
        EXPECT_EQ((none.m_manager.*picture)(), QString()) << qPrintable(name);
    EXPECT_EQ(none.m_manager.getTitleImage(), std::nullopt);

    // Every picture of the tree is the same small PNG.
    Scene builtin;
    builtin.connect(7, Source::Builtin);
    const QString pictureText = builtin.m_manager.brandImageBase64Str().value_or(QString());
    // Stops the test if the reference picture is empty, because the comparisons below would then
    // also hold for getters that return nothing.
    ASSERT_FALSE(pictureText.isEmpty());
    for (const auto &[picture, name] : withCloudSource)
        EXPECT_EQ((builtin.m_manager.*picture)(), pictureText) << qPrintable(name);

    Scene cloud;
    cloud.connect(7, Source::Cloud);
    for (const Picture picture : builtinOnly)
        EXPECT_EQ((cloud.m_manager.*picture)(), pictureText);
    EXPECT_EQ(cloud.m_manager.getTitleImage(), pictureText);
    // The "cloud:" prefix together with the name proves two things: the image source was asked,
    // and it was asked for the file name given in the built-in configuration, as FullCloudJson
    // names no pictures.
    for (const auto &[picture, name] : withCloudSource)
        EXPECT_EQ((cloud.m_manager.*picture)(), QStringLiteral("cloud:") + name);
    // The built-in device.png is still there, yet it is not used as a substitute while a cloud
    // model is held.
    cloud.m_manager.setCloudImageSource(nullptr);
    EXPECT_EQ(cloud.m_manager.getDeviceImageBase64Str(), QString()) << "no cloud files yet: no picture";
}

// For models 262, 30 and 78 the theme colour is fixed at 0861D4. Neither the built-in "#123456"
// nor the cloud's "#AB#CDEF" may override it.
TEST(EffectiveDeviceSettings, BrevonModelsKeepTheirOwnThemeColour)
{
    for (const qint64 model : { 262, 30, 78 }) {
        for (const Source source : { Source::Builtin, Source::Cloud }) {
            Scene scene;
            // Added before connect so that the scan finds it next to model 7, which the Scene
            // constructor has already put in the tree.
            scene.m_tree.addModel(QString::number(model) + QStringLiteral(".Brevon"),
                R"({"backgroundColor": "#123456", "titleText": "Brevon"})");
            scene.connect(model, source);
            EXPECT_TRUE(scene.m_manager.isBrevon());
            EXPECT_EQ(scene.m_manager.getThemeColorName(), "0861D4") << model;
            EXPECT_EQ(scene.m_manager.getThemeColor(), QColor(0x08, 0x61, 0xD4)) << model;
        }
    }
    // The counter-check: an ordinary model takes its colour from its file, "#1234AB" being split
    // into the parts 12, 34 and AB.
    Scene seven;
    seven.connect(7, Source::Builtin);
    EXPECT_FALSE(seven.m_manager.isBrevon());
    EXPECT_EQ(seven.m_manager.getThemeColor(), QColor(0x12, 0x34, 0xAB));
}

// Checks the name and the colour made from it separately, since a name that gives no usable colour
// is still returned unchanged while the colour turns transparent.
TEST(EffectiveDeviceSettings, ColourTextsAreTakenAsTheyStandUnlessTheyBeginWithAHash)
{
    struct Case {
        QByteArray builtin;
        QByteArray cloud; // empty: no cloud configuration
        QString name;
        QColor colour;
    };
    const QColor transparent(Qt::transparent);
    // "12#34AB" and " ff8d1a" are neither stripped nor trimmed; both stay seven characters long
    // and give transparent. In "1G34AB" the first pair stops at G and counts as 1. An empty cloud
    // colour is taken as it is, giving an empty name, but a cloud group without the field gives
    // the default FF8D1A, not the built-in 123456.
    const QList<Case> cases = {
        { R"({"backgroundColor": ""})", "", "", transparent },
        { R"({"backgroundColor": "12#34AB"})", "", "12#34AB", transparent },
        { R"({"backgroundColor": " ff8d1a"})", "", " ff8d1a", transparent },
        // Each pair is read as far as its hex digits go.
        { R"({"backgroundColor": "1G34AB"})", "", "1G34AB", QColor(0x01, 0x34, 0xAB) },
        { R"({"backgroundColor": "123456"})", R"({"driverSetting": {"backgroundColor": ""}})", "", transparent },
        { R"({"backgroundColor": "123456"})", R"({"driverSetting": {"backgroundColor": "#ff00aa"}})", "ff00aa",
            QColor(0xFF, 0x00, 0xAA) },
        { R"({"backgroundColor": "123456"})", R"({"driverSetting": {}})", "FF8D1A", QColor(0xFF, 0x8D, 0x1A) },
    };
    for (const Case &c : cases) {
        Scene scene(c.builtin);
        scene.connect(7, Source::Builtin);
        // The row's cloud JSON goes in after connecting with Builtin, so both sources are present
        // and the row shows which one wins.
        if (!c.cloud.isEmpty())
            scene.holdCloud(c.cloud);
        EXPECT_EQ(scene.m_manager.getThemeColorName(), c.name) << c.builtin.constData() << c.cloud.constData();
        EXPECT_EQ(scene.m_manager.getThemeColor(), c.colour) << qPrintable(c.name);
    }
}

// A list that is present but empty counts as an answer. Only a missing list brings back the
// standard menu, as the "{}" column of the getter table shows.
TEST(EffectiveDeviceSettings, AnEmptyCloudMenuListGivesAnEmptyMenu)
{
    Scene scene;
    scene.connect(7, Source::Builtin);
    scene.holdCloud(R"({"uiSetting": {"customMenu": []}})");
    EXPECT_EQ(scene.m_manager.getCustomMenu(), QString());
}

// One request for a key's default, with the number expected and which stored choices the request
// removes.
struct KeyDefaultCase {
    const char *name;
    QByteArray builtin; // empty: the model has no built-in configuration
    QByteArray cloud; // empty: no cloud configuration
    const char *key;
    bool longPress;
    KeyFunctionNumber expected;
    // True when the read is expected to remove VoiceKeyLongIndexKey; the next field does the same
    // for AiKeyShortIndexKey. The press asked for need not be the press forgotten: asking for the
    // voice click also drops the stored long press.
    bool forgetsVoiceLong = false;
    bool forgetsAiShort = false;
};

// A key's entry in the buttons list comes first, and a fixed fallback for the key and press comes
// last. Only the M key looks at the setting values in between, and only when there is no buttons
// list.
TEST(EffectiveDeviceSettings, KeyDefaultsComeFromTheButtonsThenTheFallbacks)
{
    // ai_key appears twice and the later entry replaces the earlier one whole: a click gives 14,
    // and a long press gives 0, not the 8 of the first entry. Numbers may be written as text.
    const QByteArray buttons = R"({"buttons": [
        {"name": "voice_key", "long_default": 23, "short_default": 16},
        {"name": "ai_key", "long_default": "8", "short_default": 11},
        {"name": "translate_key", "long_default": 16, "short_default": -1},
        {"name": "m_key", "long_default": 7, "short_default": 18},
        {"name": "ai_key", "short_default": 14}]})";
    // For the AI and voice keys an entry of -1 counts as no default, so the fallback applies and
    // the stored choice goes. The voice entry has no short_default at all, which gives 0 and
    // forgets nothing.
    const QByteArray unassigned = R"({"buttons": [
        {"name": "ai_key", "long_default": -1, "short_default": "-1"}, {"name": "voice_key", "long_default": -1}]})";
    // A buttons list that lacks m_key still blocks the setting: the M key gets 7 and 9, not 16 and
    // 11.
    const QByteArray noMKey = R"({"buttons": [{"name": "voice_key", "long_default": 7, "short_default": 7}],
        "setting": {"mKeyLong_function": 16, "mKeyShort_function": 11}})";
    const QByteArray noButtons = R"({"setting": {"mKeyLong_function": 16, "mKeyShort_function": "11"}})";
    // Holds only the long press. Laid over noButtons it gives 23 for long, and 9 for short,
    // because the built-in "11" is no longer looked at once a cloud model exists.
    const QByteArray cloudMKey = R"({"userSetting": {"mKeyLong_function": "23"}})";
    const QList<KeyDefaultCase> cases = {
        { "voice long from its entry", buttons, "", "voice_key", true, 23 },
        { "an entry of -1 stays for the translate click", buttons, "", "translate_key", false, -1 },
        { "a later entry of the same name wins", buttons, "", "ai_key", false, 14 },
        { "a value the later entry lacks counts 0", buttons, "", "ai_key", true, 0 },
        { "m short from its entry", buttons, "", "m_key", false, 18 },
        { "translate click without a default", "", "", "translate_key", false, -1 },
        { "translate long without a default", "", "", "translate_key", true, 8 },
        { "ai click without a default", "", "", "ai_key", false, 21, false, true },
        { "ai long without a default", "", "", "ai_key", true, 7, false, true },
        { "voice click without a default", "", "", "voice_key", false, 7, true },
        { "voice long without a default", "", "", "voice_key", true, 7, true },
        { "m long without a default", "", "", "m_key", true, 7 },
        { "m short without a default", "", "", "m_key", false, 9 },
        { "a key the configuration does not know", "", "", "wheel_key", true, -1 },
        { "ai entry of -1 falls back", unassigned, "", "ai_key", false, 21, false, true },
        { "voice entry of -1 falls back", unassigned, "", "voice_key", true, 7, true },
        { "an entry without the value gives 0", unassigned, "", "voice_key", false, 0 },
        { "buttons without an m_key ignore the setting", noMKey, "", "m_key", true, 7 },
        { "buttons without an m_key ignore the setting (short)", noMKey, "", "m_key", false, 9 },
        { "no buttons: the M key takes the setting", noButtons, "", "m_key", true, 16 },
        { "no buttons: a text setting counts too", noButtons, "", "m_key", false, 11 },
        { "no buttons: a cloud setting wins", noButtons, cloudMKey, "m_key", true, 23 },
        { "no buttons: a cloud without the value gives 9", noButtons, cloudMKey, "m_key", false, 9 },
    };
    for (const KeyDefaultCase &c : cases) {
        Scene scene(c.builtin);
        // An empty built-in text means the folder is not scanned, so the row meets a manager
        // without any configuration.
        scene.connect(7, c.builtin.isEmpty() ? Source::None : Source::Builtin);
        if (!c.cloud.isEmpty())
            scene.holdCloud(c.cloud);
        // Both choices are stored before the read so that a removal can be seen. The number 5
        // itself plays no part in the expected results.
        scene.m_defaults.setInteger(5, QStringLiteral("VoiceKeyLongIndexKey"));
        scene.m_defaults.setInteger(5, QStringLiteral("AiKeyShortIndexKey"));
        EXPECT_EQ(scene.m_manager.getKeyDefaultNum(QLatin1String(c.key), c.longPress), c.expected) << c.name;
        // Both keys are checked in every row, so a row also fails when a read removes a choice it
        // should have left alone.
        EXPECT_EQ(scene.m_defaults.contains(QStringLiteral("VoiceKeyLongIndexKey")), !c.forgetsVoiceLong) << c.name;
        EXPECT_EQ(scene.m_defaults.contains(QStringLiteral("AiKeyShortIndexKey")), !c.forgetsAiShort) << c.name;
    }
}

// Unlike getKeyDefaultNum, this getter has no fallback number: a missing value or a missing
// configuration gives 0.
TEST(EffectiveDeviceSettings, AiKeyDefaultReadsTheLastAiEntryOnly)
{
    // Of the four list items the bare text is dropped, which leaves 3. The second ai_key entry is
    // the one read although m_key follows it: long is 8 from the text "8", and short is 0, not the
    // 21 of the first entry.
    Scene scene(R"({"buttons": [{"name": "ai_key", "long_default": 16, "short_default": 21}, "not an entry",
        {"name": "ai_key", "long_default": "8"}, {"name": "m_key", "long_default": 23}]})");
    scene.connect(7, Source::Builtin);
    EXPECT_EQ(scene.m_manager.getButtonsConfigs().size(), 3);
    EXPECT_EQ(scene.m_manager.getAiKeyDefaultNum(true), 8);
    EXPECT_EQ(scene.m_manager.getAiKeyDefaultNum(false), 0);

    Scene none;
    none.connect(7, Source::None);
    EXPECT_TRUE(none.m_manager.getButtonsConfigs().isEmpty());
    EXPECT_EQ(none.m_manager.getAiKeyDefaultNum(true), 0);
}

class RecordingScriptHost : public ScriptHost
{
public:
    void evaluateScript(const QString &script) override { scripts.append(script); }
    QStringList scripts;
};

// The manager refers to the host without owning it. Once the host is destroyed webView() must
// return null, so callers have to test the pointer before using it.
TEST(EffectiveDeviceSettings, TheWebViewIsHeldUntilItGoesAway)
{
    Scene scene;
    EXPECT_EQ(scene.m_manager.webView(), nullptr);
    auto *host = new RecordingScriptHost;
    scene.m_manager.setWebView(host);
    scene.m_manager.webView()->evaluateScript(QStringLiteral("sendStatEvent('x', {})"));
    EXPECT_EQ(host->scripts, QStringList { "sendStatEvent('x', {})" });
    // The test deletes the host itself, as the manager does not take ownership, and does not call
    // setWebView(nullptr) first: the pointer must clear without help.
    delete host;
    EXPECT_EQ(scene.m_manager.webView(), nullptr);
}

} // namespace
