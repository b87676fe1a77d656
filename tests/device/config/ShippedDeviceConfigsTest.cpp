/*
 * Checks the configurations found under the DeviceConfigs resource folder, where each subfolder
 * stands for one model and starts its name with the model's number. Some tests parse each
 * device.json directly, and problemsOf turns such an object into a list of complaints, empty when
 * nothing is wrong. Others run the same folders through DeviceConfigManger and look at what it
 * loaded or scanned. The loops over folders pass when there are none, so the first test, which
 * pins the exact set of models, gives the rest their weight.
 */
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Every key some part of the application reads from a "device.json".
const QStringList FlagKeys { "showHiddenTab", "mKeyShortClick", "mKeyGoogleEngine" };
// Each of these must be a JSON string, though an empty one passes; backgroundColor is held to a
// pattern as well.
const QStringList TextKeys { "device", "productDesc1", "backgroundColor", "typingBackColor", "customMenu",
    "settingMenu", "titleText", "titleTextColor", "hiddenMenu" };
// The values are picture names, which the loading test looks up among the manager's imageNames().
const QStringList PictureKeys { "brandImage", "titleImage", "tabImage", "productImage", "serviceImage",
    "productBottomImage", "productTypeImage", "productMImage", "productAiImage", "productTransImage" };
const QStringList SettingTextKeys { "asr_languageAndAccent", "search_engine", "mKey_searchEngine",
    "getword_tranToLanguage", "snapshot_tranToLanguage", "translation_toLanguage" };
// These may be stored either as numbers or as decimal text, see isNumberOrDecimalText.
const QStringList SettingNumberKeys { "asr_typingOutputMode", "mKey_functionIndex", "mKeyLong_function",
    "mKeyShort_function" };
const QStringList TabTextKeys { "tabId", "tabName", "hidden", "edited", "remark", "url", "encryptParam" };
// Here "mark" is a string, while a devTab entry's "mark" must be an array and is therefore checked
// apart from TabTextKeys.
const QStringList ActionKeys { "key", "action", "url", "mark" };
const QStringList IdentificationTextKeys { "reportId", "vid", "pid", "model", "usagePage", "name" };
// Allowed values of a button's "name", not keys.
const QStringList ButtonNames { "m_key", "ai_key", "voice_key", "translate_key" };

QString shippedFolder()
{
    return AppPaths::resourcePath(QStringLiteral("DeviceConfigs"));
}

// The order is that of text, so a name starting with 1058 comes before one starting with 22. A
// missing parent folder gives an empty list, not an error.
QFileInfoList modelFolders()
{
    return QDir(shippedFolder()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Takes the part before the first dot, or the whole name when it has none: "30.x" gives 30. A part
// that is not a number gives 0, which the list of known models does not contain.
qint64 modelNumberOf(const QFileInfo &folder)
{
    return folder.fileName().section(QLatin1Char('.'), 0, 0).toLongLong();
}

bool isNumberOrDecimalText(const QJsonValue &value)
{
    // Only whole numbers pass: 3.0 equals its truncated self, 3.5 does not.
    if (value.isDouble())
        return value.toDouble() == qint64(value.toDouble());
    // Static, so the pattern is built once for all calls. "-1" and "007" match; an empty text,
    // "+3" and "1.5" do not.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+$"));
    return value.isString() && decimal.match(value.toString()).hasMatch();
}

// Accepts digits with or without the prefix, such as "0xabc8" and "66", as long as the value fits
// 32 bits. Without digits the conversion fails, so the empty text read from an absent key is
// refused too.
bool isHex(const QString &text)
{
    bool ok = false;
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    digits.toUInt(&ok, 16);
    return ok;
}

// Lists what is missing or malformed in one model's configuration.
QStringList problemsOf(const QJsonObject &json, qint64 model)
{
    QStringList problems;
    // Notes the complaint and goes on, so one run shows all that is wrong with a model and not
    // just the first thing.
    auto need = [&](bool present, const QString &what) {
        if (!present)
            problems.append(what);
    };
    // A flag may be true or false, or a number.
    for (const QString &key : FlagKeys)
        need(json.value(key).isBool() || json.value(key).isDouble(), key);
    // An absent key reads as an undefined value, which is not a string, so absence and a wrong
    // type give the same complaint.
    for (const QString &key : TextKeys + PictureKeys)
        need(json.value(key).isString(), key);
    // The number sign is optional: "#0861D4" and "0861D4" both match, while the three-digit "#fff"
    // does not.
    need(QRegularExpression(QStringLiteral("^#?[0-9A-Fa-f]{6}$"))
             .match(json.value("backgroundColor").toString())
             .hasMatch(),
        "backgroundColor as six hexadecimal digits");

    // A missing object reads as an empty one, so its keys are reported as absent with no separate
    // check. The "cn" name may be empty, the "en" name may not.
    const QJsonObject display = json.value("displayName").toObject();
    need(display.value("cn").isString() && !display.value("en").toString().isEmpty(), "displayName cn and en");
    need(json.value("userManual").toObject().value("zh").isString(), "userManual zh");

    const QJsonObject setting = json.value("setting").toObject();
    for (const QString &key : SettingTextKeys)
        need(setting.value(key).isString(), "setting " + key);
    for (const QString &key : SettingNumberKeys)
        need(isNumberOrDecimalText(setting.value(key)), "setting " + key);

    const QJsonArray tabs = json.value("devTab").toArray();
    // Without this an empty or absent array would pass, since the loop below would have nothing to
    // check.
    need(!tabs.isEmpty(), "devTab entries");
    for (const QJsonValue &tab : tabs) {
        for (const QString &key : TabTextKeys)
            need(tab.toObject().value(key).isString(), "devTab " + key);
        need(tab.toObject().value("mark").isArray(), "devTab mark");
        const QString url = tab.toObject().value("url").toString();
        // A tab may have no address. Otherwise its host must lie under "invalid", a top-level
        // domain reserved never to resolve, so the shipped tabs lead to no real site. An address
        // without a host fails as well.
        need(url.isEmpty() || QUrl(url).host().endsWith(QLatin1String(".invalid")), "devTab url on a placeholder host");
    }

    const QJsonArray actions = json.value("KeyAction").toArray();
    need(!actions.isEmpty(), "KeyAction entries");
    for (const QJsonValue &action : actions) {
        for (const QString &key : ActionKeys)
            need(action.toObject().value(key).isString(), "KeyAction " + key);
    }

    const QJsonArray identifications = json.value("identification").toArray();
    need(!identifications.isEmpty(), "identification entries");
    for (const QJsonValue &value : identifications) {
        const QJsonObject entry = value.toObject();
        for (const QString &key : IdentificationTextKeys)
            need(entry.value(key).isString(), "identification " + key);
        need(entry.value("rawdata").isBool(), "identification rawdata");
        need(isHex(entry.value("vid").toString()) && isHex(entry.value("pid").toString()), "identification hex ids");
        // Compared as text with the number from the folder's name: in folder 30 only "30" passes,
        // not "030". This catches an entry copied from another model.
        need(entry.value("model").toString() == QString::number(model), "identification model number");
    }

    const QJsonArray buttons = json.value("buttons").toArray();
    need(!buttons.isEmpty(), "buttons entries");
    for (const QJsonValue &value : buttons) {
        const QJsonObject button = value.toObject();
        // An absent name reads as an empty text, which is not in the list.
        need(ButtonNames.contains(button.value("name").toString()), "buttons name");
        need(isNumberOrDecimalText(button.value("long_default")), "buttons long_default");
        need(isNumberOrDecimalText(button.value("short_default")), "buttons short_default");
    }
    return problems;
}

TEST(ShippedDeviceConfigs, OneFolderPerKnownModel)
{
    QList<qint64> models;
    for (const QFileInfo &folder : modelFolders())
        models.append(modelNumberOf(folder));
    // The folders come in text order, the expected list is in numeric order.
    std::sort(models.begin(), models.end());
    // Two folders with the same number also fail, because the number would appear twice. Adding or
    // removing a model's folder means changing this list.
    EXPECT_EQ(
        models, (QList<qint64> { 7, 22, 30, 78, 205, 262, 265, 281, 292, 295, 1058, 2147, 2162, 2163, 2185, 2287 }));
}

TEST(ShippedDeviceConfigs, EveryConfigurationCarriesEveryKeyTheApplicationReads)
{
    for (const QFileInfo &folder : modelFolders()) {
        QFile file(folder.filePath() + QStringLiteral("/device.json"));
        // An unreadable or unparsable file ends the test here, while complaints about the content
        // let the loop go on to the next model.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(folder.fileName());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(folder.fileName());
        // Comparing with an empty list, rather than testing for emptiness, makes a failure print
        // the complaints themselves. A document that is not an object gives an empty object, and
        // so a complaint for each required key.
        EXPECT_EQ(problemsOf(document.object(), modelNumberOf(folder)), QStringList {})
            << qPrintable(folder.fileName());
    }
}

TEST(ShippedDeviceConfigs, EveryModelLoadsWithAllItsPictures)
{
    for (const QFileInfo &folder : modelFolders()) {
        // Session and manager are new for each folder, so pictures loaded for one model cannot
        // pass for those of the next. The database path and the standard defaults stay the same
        // throughout.
        RVUserInfoData session;
        auto mouse = std::make_shared<RVMouseInfoItem>();
        // The manager is given the parent folder below, so this number is what tells it which
        // model is meant.
        mouse->deviceNum = modelNumberOf(folder);
        session.setMouseInfoItem(mouse);
        OrvSqliteOperation database(OrvSqliteOperation::defaultDatabasePath());
        NoInterfaceTexts texts;
        DeviceConfigManger manager(session, UserDefaults::standardUserDefaults(), database, texts);
        manager.listFilesAndDirectoriesAt(shippedFolder());

        SCOPED_TRACE(qPrintable(folder.fileName()));
        EXPECT_TRUE(manager.isLocalFile());
        EXPECT_FALSE(manager.localModel().device.isEmpty());
        // Taking these addresses requires the getters to return references; a getter returning by
        // value would not compile here.
        for (const auto *text : { &manager.brandImageBase64Str(), &manager.deviceImageBase64Str(),
                 &manager.servicemageBase64Str(), &manager.tabImageBase64Str(), &manager.bottomImageBase64Str(),
                 &manager.aiImageBase64Str(), &manager.voiceImageBase64Str(), &manager.mImageBase64Str(),
                 &manager.transImageBase64Str(), &manager.titleImageBase64Str() }) {
            // Must stop the test, as the next line dereferences the optional.
            ASSERT_TRUE(text->has_value());
            // The Base64 text may be broken into lines, so the line ends are taken out first, from
            // a copy because remove() changes the text in place.
            const QByteArray png = QByteArray::fromBase64(QString(**text).remove(QStringLiteral("\r\n")).toLatin1());
            EXPECT_FALSE(QImage::fromData(png, "PNG").isNull());
        }
        // Checks the link from the JSON to the files: a misspelt picture name fails here even when
        // the pictures themselves decode.
        for (const QString &key : PictureKeys)
            EXPECT_TRUE(manager.imageNames().contains(manager.jsonDic().value(key).toString())) << qPrintable(key);
    }
}

TEST(ShippedDeviceConfigs, ScanKnowsTheUsbPairsOfEveryModel)
{
    // No mouse is set in this session: the scan covers all models, not a current one.
    RVUserInfoData session;
    OrvSqliteOperation database(OrvSqliteOperation::defaultDatabasePath());
    NoInterfaceTexts texts;
    DeviceConfigManger manager(session, UserDefaults::standardUserDefaults(), database, texts);
    manager.getAllDeviceConfigDatas(shippedFolder());

    QSet<QString> pairs;
    QSet<QString> models;
    for (const QJsonObject &entry : manager.pidList()) {
        // Lower case makes the spelling of the hexadecimal letters irrelevant. A prefix still
        // counts, as the pairs are compared as text.
        pairs.insert(entry.value("vid").toString().toLower() + '/' + entry.value("pid").toString().toLower());
        models.insert(entry.value("model").toString());
    }
    EXPECT_TRUE(pairs.contains("0xabc8/0xca10"));
    // This product identifier is written without "0x", and the scan must keep it that way; "0x66"
    // would be a different text.
    EXPECT_TRUE(pairs.contains("0x1ea7/66")) << "the Tessik mouse";
    // A set, so a model with several identifications counts once. The sizes agree only if no
    // folder was left out of the scan.
    EXPECT_EQ(models.size(), modelFolders().size());
}

// A tab's title is its code looked up in the interface texts: every built-in tab has a name
// there in every interface language, so no strip shows a code.
TEST(ShippedDeviceConfigs, EveryTabIsNamedInEveryInterfaceLanguage)
{
    // The configurations read their texts from the language tables, as in the application.
    struct {
        RVUserInfoData session;
        // Defaults in a temporary folder keep the language switches below away from the standard
        // defaults.
        UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("tab-names"))
            + QStringLiteral("/defaults.json") };
        OrvSqliteOperation database { OrvSqliteOperation::defaultDatabasePath() };
        platform::FakeSystemLocale locale;
        // The configuration and the language manager refer to each other, so one must be handed
        // over before it is constructed. Members are built in the order declared: config gets a
        // reference to language, which does not exist yet and must not be used until the next
        // member is complete.
        DeviceConfigManger config { session, defaults, database, language };
        LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    } application;
    DeviceConfigManger &config = application.config;
    LanguageManger &language = application.language;

    QStringList codes;
    for (const QFileInfo &folder : modelFolders()) {
        QFile file(folder.filePath() + QStringLiteral("/device.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QJsonValue &tab : QJsonDocument::fromJson(file.readAll()).object().value("devTab").toArray())
            codes.append(tab.toObject().value("tabName").toString());
    }
    // Models share tabs, and one lookup per code and language is enough.
    codes.removeDuplicates();
    // With no codes the loops below would find nothing unnamed and pass.
    ASSERT_FALSE(codes.isEmpty());

    const QJsonArray interfaceLanguages = language.getLocalLanguageData().value("uiLanguages").toArray();
    // Also fails when the list is absent, which reads as size 0. A new interface language needs
    // this number raised.
    ASSERT_EQ(interfaceLanguages.size(), 6);
    for (const QJsonValue &interfaceLanguage : interfaceLanguages) {
        const QString code = interfaceLanguage.toObject().value("value").toString();
        // Must come before the lookups, since getTabName answers in the language set at that
        // moment.
        language.setUiLanguageCode(code);
        QStringList unnamed;
        for (const QString &tab : codes) {
            const QString title = config.getTabName(tab);
            // A title equal to the code counts as unnamed, because the strip would then show the
            // code itself.
            if (title.isEmpty() || title == tab)
                unnamed.append(tab);
        }
        // One joined text names all unnamed tabs of a language in a single failure.
        EXPECT_EQ(unnamed.join(QStringLiteral(", ")).toStdString(), "") << qPrintable(code);
    }
}

TEST(ShippedDeviceConfigs, BrevonModelsCarryTheBrandColour)
{
    for (const QFileInfo &folder : modelFolders()) {
        if (!QList<qint64> { 30, 78, 262 }.contains(modelNumberOf(folder)))
            continue;
        QFile file(folder.filePath() + QStringLiteral("/device.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        // The number sign may be present or not, but the letters must be capitals: "0861d4" passes
        // the pattern in problemsOf and fails here.
        EXPECT_EQ(json.value("backgroundColor").toString().remove('#'), "0861D4") << qPrintable(folder.fileName());
    }
}

} // namespace
