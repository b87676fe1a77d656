/*
 * Sends request texts through ApplicationManager, as a page would, and compares the JSON that
 * comes back with expected values. The fixture joins the real dispatcher, preferences and managers
 * to recorders and fakes at the hardware edges. data() unpacks one reply and dictionary() reads
 * the whole settings dictionary, so a write is checked by its reply, by a later read and often by
 * the manager that stores it. The rows of a table share one fixture, so values written by one row
 * are still there for the next, while each test starts with a new fixture.
 */
#include "home/bridge/DeviceRequests.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "device/ble/BleServiceUuid.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/CloudFileManager.h"
#include "device/config/DeviceConfigManger.h"
#include "device/config/MKeyManager.h"
#include "device/protocol/DpiManger.h"
#include "device/protocol/SendDataManage.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/ports/PageFileChooser.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/device/protocol/RecordingBleFrameWriter.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A model whose configuration names every default the dictionary reads.
const QByteArray ModelJson = R"({
    "device": "Thirty",
    "productDesc1": "A fixture mouse",
    "userManual": {"zh": "https://manual.invalid/thirty"},
    "backgroundColor": "#12AB34",
    "customMenu": "my_device,voice_typing",
    "settingMenu": "settings,feedback",
    "hiddenMenu": "voice_search",
    "mKeyShortClick": true,
    "mKeyGoogleEngine": false,
    "brandImage": "brand.png",
    "productImage": "device.png",
    "serviceImage": "service.png",
    "setting": {
        "asr_languageAndAccent": "en_us",
        "search_engine": "https://search.invalid/s?q=",
        "getword_tranToLanguage": "fr",
        "snapshot_tranToLanguage": "de",
        "translation_toLanguage": "ja"
    },
    "buttons": [
        {"name": "voice_key", "long_default": 7, "short_default": 11},
        {"name": "translate_key", "long_default": 8, "short_default": 12},
        {"name": "m_key", "long_default": 16, "short_default": 18},
        {"name": "ai_key", "long_default": 23, "short_default": 24}
    ]
})";

// Fills ApplicationManager's chooser slot without opening a dialog. The callback is dropped
// uncalled, so a test that waited for a chosen path would get none.
class IdleChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Hands out a reference to its own member, so the object has to outlive whoever holds the returned
// string. The tests leave the value unset.
struct FixedBleUuid : BleServiceUuid {
    const QString &uuid() const override { return value; }
    QString value;
};

// QJsonDocument holds an array or an object but no bare value, so the value is wrapped in an array
// and the two brackets are cut off again. For true the bytes are [true], six of them, and mid(1,
// 4) leaves true. A string keeps its quotes, which tells "0" from 0 in a failure message.
QString text(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The reverse of text(): the brackets let a bare string such as "" be parsed as well as an object.
// Malformed JSON gives an empty array, whose at(0) is Undefined, so a slip in an expected text
// shows up as a failed comparison and not as a crash.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// A real, decodable picture, so that a request that leaves it out does so for a reason other than
// its content.
QByteArray png()
{
    QImage image(2, 2, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it gives the same picture on every call.
    image.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is why bytes can be returned without reading
    // the buffer back.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The bridge's dispatcher with the device requests over real preferences, a built-in model
// with three pictures, a cloud store, and a Bluetooth LE mouse whose frames are recorded.
class DeviceRequestsTest : public ::testing::Test
{
protected:
    // The order matters: the model is added to the tree before the tree is listed, and the mouse
    // is connected as number 31 to match the model folder "31.ThirtyOne". Handlers are registered
    // last, over collaborators that are then ready for requests.
    DeviceRequestsTest()
    {
        tree.addModel(QStringLiteral("31.ThirtyOne"), ModelJson,
            { QStringLiteral("service.png"), QStringLiteral("device.png"), QStringLiteral("brand.png") });
        testsupport::connectMouse(session, 31);
        // Mode 2 is what the hardware replies report as isBlueTooth 1, and the frames the tests
        // expect arrive at the Bluetooth recorder. The power of 85 set next comes back as battery
        // 85 and as the text "85.00".
        session.mouseInfoItem()->deviceConnectionMode = 2;
        session.mouseInfoItem()->power = 85;
        session.mouseInfoItem()->type = 1;
        // Type 1 gives the five levels 600, 800, 1000, 1200 and 1600 that the hardware test relies
        // on for its indexes.
        dpi.setMouseDpiArrayWithType(1);
        config.listFilesAndDirectoriesAt(tree.path());
        registerCoreRequests(router, session, notifications);
        registerDeviceRequests(router,
            { .device = { .session = session,
                  .dpi = dpi,
                  .frames = frames,
                  .config = config,
                  .cloudImages = cloud,
                  .defaults = defaults },
                .language = language,
                .keys = keys,
                .notifications = notifications,
                .settings = ServiceSettings::shared() });
    }

    // The folder is found from the model number alone and does not belong to the fixture's
    // temporary folders. Pictures left there would be taken for the cloud copy by the next test,
    // which expects the built-in list first.
    ~DeviceRequestsTest() override { QDir(CloudFileManager::modelFolder(31)).removeRecursively(); }

    // Returns the data part of the reply and checks on the way that the envelope repeats the
    // request in full, query included. The check is an EXPECT because an ASSERT cannot be used in
    // a function that returns a value. A reply without data gives Undefined, which equals none of
    // the expected values.
    QJsonValue data(const QString &request) const
    {
        const QJsonObject envelope
            = QJsonDocument::fromJson(manager.getCustomPortContentWith(request).toUtf8()).object();
        EXPECT_EQ(envelope.value(QLatin1String("request")).toString(), request);
        return envelope.value(QLatin1String("data"));
    }

    // Without a query the request is a plain read, so this can be called between writes without
    // disturbing them.
    QJsonObject dictionary() const { return data(QStringLiteral("device/deviceSetting")).toObject(); }

    // Creates the model's cloud folder and puts the same small picture under each name. Each file
    // is closed at the end of its turn in the loop, so the content is on disk before the next
    // request looks for it.
    void putCloudPictures(const QStringList &names) const
    {
        const QString folder = CloudFileManager::modelFolder(31);
        QDir().mkpath(folder);
        for (const QString &name : names) {
            QFile file(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(png());
        }
    }

    // Members are built in this order and destroyed in reverse. Later ones take references to
    // earlier ones, so a member may not be moved above something it is built from, and the router
    // and manager at the end go before the objects their handlers work on.
    testsupport::BuiltinConfigTree tree;
    RVUserInfoData session;
    // Each fixture gets its own preferences file, so the defaults seen by a test are those of the
    // model and not leftovers. The file's path is used again to prove that a read writes nothing.
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("device-requests"))
        + QStringLiteral("/defaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("device-requests-db"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    platform::FakeSystemLocale locale;
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    MKeyManager keys { defaults, config };
    NotificationCenter notifications;
    NullUsbFrameWriter noUsb;
    // Keeps the frames sent to the mouse as hex texts in link.frames. That list is not the member
    // called frames below, which is the sender that produces them.
    testsupport::RecordingBleFrameWriter link;
    SendDataManage frames { { .usb = noUsb, .ble = link, .session = session } };
    DpiManger dpi { session, frames };
    testsupport::FakeReportParserNeighbours parserNeighbours;
    ConnectionDataManager parser { parserNeighbours.collaborators(session) };
    FixedBleUuid bleUuid;
    CloudFileManager cloud { { .session = session,
        .configs = config,
        .parser = parser,
        .usbLink = parserNeighbours.usb,
        .bleLink = bleUuid,
        .settings = ServiceSettings::shared(),
        .hardLinks = *platform::services().hardLinks } };
    BridgeRouter router;
    IdleChooser chooser;
    ApplicationManager manager { { .router = router, .language = language, .keys = keys, .fileChooser = chooser } };
};

TEST_F(DeviceRequestsTest, TheDictionaryHasEveryKeyWithItsTypeSourceAndDefault)
{
    // The key comes from the shared settings, so the test fixes its shape and not its value. The
    // pattern has 3 hyphens and 10 digits, which leaves 11 letters for the first two groups out of
    // the 24 characters.
    const QString key = ServiceSettings::shared().value(QStringLiteral("pages/settingsKey"));
    EXPECT_EQ(key.size(), 24);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z]+-[A-Za-z]+-\\d{5}-\\d{5}$")).match(key).hasMatch())
        << qPrintable(key);
    // Gives fileLocation something to show; without it the entry is an empty text, as the write
    // test sees.
    keys.setFileUrl(QStringLiteral("/home/u/notes.txt"));

    // Values come from three places: the model's configuration, the managers' own defaults and the
    // shared settings. The key functions are the buttons' defaults, for example 16 and 18 for
    // m_key, and mKey_function shows the same short-press value as mKeyShort_function. The value
    // types count too: asr_enablePtt is a boolean while asr_enableWpgs is a number.
    const std::vector<std::pair<const char *, QJsonValue>> expected {
        { "asr_enablePtt", true },
        { "asr_enableWpgs", 0 },
        { "typing_enableEnter", false },
        { "asr_languageAndAccent", "en_us" },
        { "asr_typingOutputMode", 0 },
        { "deviceName", "mouse" },
        { "entityType", "DataCore" },
        { "getword_enable", false },
        { "getword_tranFromLanguage", language.getTransLanguage(QStringLiteral("自动")) },
        { "getword_tranToLanguage", "fr" },
        { "isWin11", 0 },
        { "key", key },
        { "key_MidMouse_LongPress", 1 },
        { "mKey_function", 18 },
        { "mKeyShort_function", 18 },
        { "mKeyLong_function", 16 },
        { "mKey_functionIndex", -1 },
        { "mKey_functions", "7,8,16;11" },
        { "mKey_searchEngine", ServiceSettings::shared().value(QStringLiteral("search/defaultEngineHost")) },
        { "mKey_shortcut_Str", "" },
        { "mKey_shortcut_key", 0 },
        { "mKey_shortcut_modifiers", 0 },
        { "mKey_url", "" },
        { "record_enableMicTray", 1 },
        { "search_engine", "https://search.invalid/s?q=" },
        { "serialNumber", "sn" },
        { "shortcut_search", "F11" },
        { "shortcut_translation", "F12" },
        { "shortcut_typing", "F2" },
        { "slider_value", 0 },
        { "snapshot_ocrLanguage", "auto" },
        { "snapshot_shortcut", "Ctrl+Q" },
        { "snapshot_tranFromLanguage", "auto" },
        { "snapshot_tranToLanguage", "de" },
        { "translation_dialogMode", false },
        { "translation_fontSize", 9 },
        { "translation_fromLanguage", "auto" },
        { "translation_toLanguage", "ja" },
        { "trKeyLong_funtion", 8 },
        { "trKeyShort_function", 12 },
        { "voiceKeyLong_function", 7 },
        { "voiceKeyShort_function", 11 },
        { "aiKeyLong_function", 23 },
        { "aiKeyShort_function", 24 },
        { "fileLocation", "/home/u/notes.txt" },
    };
    const QJsonObject answer = dictionary();
    // The table has 45 rows, so an entry added to the answer but not to the table fails here,
    // while one that is missing fails in the loop as Undefined.
    EXPECT_EQ(answer.size(), 45);
    for (const auto &[name, value] : expected) {
        const QJsonValue got = answer.value(QLatin1String(name));
        // Compared apart from the value so that a 0 sent in place of false is reported as a change
        // of type.
        EXPECT_EQ(got.type(), value.type()) << name;
        EXPECT_EQ(got, value) << name << " " << qPrintable(text(got));
    }
    // The writing request without parameters answers with the same dictionary as the reading one.
    EXPECT_EQ(answer, data(QStringLiteral("device/setDeviceSetting")).toObject());
}

// One write with its reply and the dictionary entries it should leave. Entries that are not listed
// in after are not checked for that row.
struct WriteCase {
    const char *query;
    const char *answer; // JSON of the reply's data
    std::vector<std::pair<const char *, QJsonValue>> after; // dictionary entries after the write
};

TEST_F(DeviceRequestsTest, AWriteStoresItsKeysInOrderAndAnswersItsParameters)
{
    // The spelling trKeyLong_funtion is for reading: writing it leaves 8, while
    // trKeyLong_function=5 appears under the read name. mKey_function and mKeyShort_function share
    // one stored value, so 7 followed by 9 ends as 9. A search engine arrives as Base64, and
    // characters outside its alphabet, here % and a space, are skipped. mKey_searchEngine is
    // decoded when it comes alone, but kept as sent when mKey_url comes with it. Writing
    // snapshot_ocrLanguage also changes snapshot_tranFromLanguage.
    const std::vector<WriteCase> cases {
        { "translation_dialogMode=true&typing_enableEnter=0",
            R"({"translation_dialogMode":"true","typing_enableEnter":"0"})",
            { { "translation_dialogMode", true }, { "typing_enableEnter", false } } },
        { "trKeyLong_funtion=5", R"({"trKeyLong_funtion":"5"})", { { "trKeyLong_funtion", 8 } } },
        { "trKeyLong_function=5", R"({"trKeyLong_function":"5"})", { { "trKeyLong_funtion", 5 } } },
        { "mKey_function=7&mKeyShort_function=9", R"({"mKey_function":"7","mKeyShort_function":"9"})",
            { { "mKey_function", 9 }, { "mKeyShort_function", 9 } } },
        { "mKey_function=7", R"({"mKey_function":"7"})", { { "mKeyShort_function", 7 } } },
        { "search_engine=aHR0cHM6Ly9k%dWNr LmludmFsaWQvP3E9",
            R"({"search_engine":"aHR0cHM6Ly9k%dWNr LmludmFsaWQvP3E9"})",
            { { "search_engine", "https://duck.invalid/?q=" } } },
        { "mKey_searchEngine=d3d3LmJpbmcuY29t", R"({"mKey_searchEngine":"www.bing.com"})",
            { { "mKey_searchEngine", "www.bing.com" } } },
        { "mKey_searchEngine=d3d3LmJpbmcuY29t&mKey_url=https://a.invalid/",
            R"({"mKey_searchEngine":"d3d3LmJpbmcuY29t","mKey_url":"https://a.invalid/"})",
            { { "mKey_searchEngine", "d3d3LmJpbmcuY29t" }, { "mKey_url", "https://a.invalid/" } } },
        { "asr_languageAndAccent=xx_unknown&snapshot_ocrLanguage=ENG",
            R"({"asr_languageAndAccent":"xx_unknown","snapshot_ocrLanguage":"ENG"})",
            { { "asr_languageAndAccent", "xx_unknown" }, { "snapshot_ocrLanguage", "ENG" },
                { "snapshot_tranFromLanguage", "ENG" } } },
        { "getword_tranToLanguage=ko&snapshot_tranToLanguage=it&translation_toLanguage=pt",
            R"({"getword_tranToLanguage":"ko","snapshot_tranToLanguage":"it","translation_toLanguage":"pt"})",
            { { "getword_tranToLanguage", "ko" }, { "snapshot_tranToLanguage", "it" },
                { "translation_toLanguage", "pt" } } },
        { "voiceKeyLong_function=23&voiceKeyShort_function=9&aiKeyLong_function=8&aiKeyShort_function=21"
          "&trKeyShort_function=31&mKeyLong_function=7",
            R"({"voiceKeyLong_function":"23","voiceKeyShort_function":"9","aiKeyLong_function":"8",
                "aiKeyShort_function":"21","trKeyShort_function":"31","mKeyLong_function":"7"})",
            { { "voiceKeyLong_function", 23 }, { "voiceKeyShort_function", 9 }, { "aiKeyLong_function", 8 },
                { "aiKeyShort_function", 21 }, { "trKeyShort_function", 31 }, { "mKeyLong_function", 7 } } },
        // Keys the dictionary only reads are not written.
        { "fileLocation=/etc/passwd&key=other", R"({"fileLocation":"/etc/passwd","key":"other"})",
            { { "fileLocation", "" } } },
    };
    // The switch is off by default, so it is turned on here to give the first row's
    // typing_enableEnter=0 something to change.
    language.setTypingeEnter(true);
    for (const WriteCase &writeCase : cases) {
        SCOPED_TRACE(writeCase.query);
        // Replies carry the parameters as texts, so "0" stays "0" here although the dictionary
        // then shows false. Objects are compared by key, which means the order of the reply's
        // members is not tested.
        EXPECT_EQ(data(QStringLiteral("device/setDeviceSetting?") + QString::fromUtf8(writeCase.query)),
            json(writeCase.answer));
        const QJsonObject after = dictionary();
        for (const auto &[name, value] : writeCase.after)
            EXPECT_EQ(after.value(QLatin1String(name)), value) << name;
    }
    // A reload of the preferences from their file shows the same values.
    MKeyManager reloadedKeys { defaults, config };
    // The 5 was written by the third row and no later row touches it. The engine checked next is
    // the undecoded text from the row that also wrote mKey_url.
    EXPECT_EQ(reloadedKeys.trKeyLong(), 5);
    EXPECT_EQ(reloadedKeys.mKey_searchEngine(), QStringLiteral("d3d3LmJpbmcuY29t"));
    EXPECT_EQ(language.searchEngine(), QStringLiteral("https://duck.invalid/?q="));
}

struct AddressCase {
    const char *address;
    bool searchPrefix; // taken as the voice search's query prefix
    bool keyAddress; // taken as an address of the M key, which opens a bare host under https
};

// Only web addresses reach the desktop: a write that carries anything else writes nothing
// of itself, and its answer carries no parameters.
TEST_F(DeviceRequestsTest, AddressesOfOtherSchemesAreRefusedWithTheWholeWrite)
{
    const AddressCase cases[] = {
        { "https://search.invalid/find", true, true },
        { "http://search.invalid:8080/", true, true },
        { "HTTPS://search.invalid/", true, true },
        { "", true, true },
        { "www.bing.com", false, true },
        { "localhost:8080/find", false, true },
        { "smb://server/share", false, false },
        { "file:///etc/passwd", false, false },
        { "file:/etc/passwd", false, false },
        { "ssh:host", false, false },
        { "ssh://user@host", false, false },
        { "javascript:alert(1)", false, false },
        { "ftp://files.invalid/", false, false },
        { "mailto:a@b.invalid", false, false },
        { "https:///no-host", false, false },
        { "//server/share", false, false },
    };
    // Differs from every address in the table, so a stored value tells clearly whether the write
    // was taken or refused.
    const QString kept = QStringLiteral("https://kept.invalid/");
    for (const auto &[address, searchPrefix, keyAddress] : cases) {
        SCOPED_TRACE(address);
        const QString value = QString::fromUtf8(address);
        const QString base64 = QString::fromLatin1(value.toUtf8().toBase64());
        // Puts all four settings back before each address, directly through the managers. Without
        // this an address accepted in one turn could pass for the result of the next.
        language.setSearchEngine(kept);
        keys.setMKey_searchEngine(kept);
        keys.setOpenUrl(kept);
        language.setTypingeEnter(false);

        // An accepted write answers with an object of its parameters and a refused one does not,
        // so the type of the reply is enough to tell them apart.
        const QJsonValue prefixAnswer = data(QStringLiteral("device/setDeviceSetting?search_engine=") + base64);
        EXPECT_EQ(prefixAnswer.isObject(), searchPrefix);
        EXPECT_EQ(language.searchEngine(), searchPrefix ? value : kept);

        // Sent without mKey_url, because only then is the value decoded before it is stored and
        // compared.
        const QJsonValue engineAnswer = data(QStringLiteral("device/setDeviceSetting?mKey_searchEngine=") + base64);
        EXPECT_EQ(engineAnswer.isObject(), keyAddress);
        EXPECT_EQ(keys.mKey_searchEngine(), keyAddress ? value : kept);

        // The address travels as plain text here. The harmless switch stands before it in the
        // query, so a refusal has to cover keys that precede the bad one as well.
        const QJsonValue urlAnswer
            = data(QStringLiteral("device/setDeviceSetting?typing_enableEnter=1&mKey_url=") + value);
        const QJsonObject written { { QStringLiteral("typing_enableEnter"), QStringLiteral("1") },
            { QStringLiteral("mKey_url"), value } };
        // A refusal is answered with an empty text, not with an empty object or null.
        EXPECT_EQ(urlAnswer, keyAddress ? QJsonValue(written) : QJsonValue(QString()));
        EXPECT_EQ(keys.openUrl(), keyAddress ? value : kept);
        // The switch was set to false above, so it is true exactly when the address was accepted.
        EXPECT_EQ(language.typingeEnter(), keyAddress);
    }
}

TEST_F(DeviceRequestsTest, AnUndecodableSearchEngineKeepsTheStoredOneAndSaysSo)
{
    language.setSearchEngine(QStringLiteral("https://kept.invalid/?q="));
    // Five letters of the alphabet are no whole Base64 text; "/w==" decodes to a byte that is no UTF-8.
    for (const char *value : { "abcde", "/w==", "ab=cd" }) {
        SCOPED_TRACE(value);
        // A new capture for each value, so the message has to come from this request and not from
        // an earlier one.
        testsupport::StdoutCapture log;
        data(QStringLiteral("device/setDeviceSetting?search_engine=") + QLatin1String(value));
        EXPECT_EQ(language.searchEngine(), QStringLiteral("https://kept.invalid/?q="));
        EXPECT_TRUE(log.text().contains(QStringLiteral("the stored engine is kept")));
    }
    // An empty value is no decoding failure: it decodes to an empty text and clears the engine
    // that the values above left in place.
    data(QStringLiteral("device/setDeviceSetting?search_engine="));
    EXPECT_EQ(language.searchEngine(), QString());
}

TEST_F(DeviceRequestsTest, AReadWritesNothingAndOnlyTheSelectionSwitchPostsItsNotification)
{
    int posted = 0;
    QObject context;
    // The counter is read right after each request and no event loop runs in between, so the
    // notification has to be delivered within the request itself.
    notifications.addObserver(QStringLiteral("WordEnableNotification"), &context, [&](const QVariant &) { ++posted; });
    // A preferences file that does not exist yet reads as empty, so the comparison also catches a
    // read that creates the file with content in it.
    const QByteArray before = [this] {
        QFile file(defaults.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    data(QStringLiteral("device/setDeviceSetting"));
    data(QStringLiteral("device/deviceSetting"));
    QFile file(defaults.filePath());
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
    EXPECT_EQ(posted, 0);

    // Other switches change their values without posting, which shows that the count belongs to
    // getword_enable and not to writing in general.
    data(QStringLiteral("device/setDeviceSetting?asr_enablePtt=0&translation_dialogMode=1"));
    EXPECT_EQ(posted, 0);
    data(QStringLiteral("device/setDeviceSetting?getword_enable=1"));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(language.transOpen());
    // Switching off posts as well as switching on, so the count goes from 1 to 2.
    data(QStringLiteral("device/setDeviceSetting?getword_enable=false"));
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(language.transOpen());
}

// The same text is read in two ways. As an integer, leading blanks, a sign and zeros are accepted
// and reading stops at the first other character, so " +007" gives 7 and "-3x" gives -3; a text
// without digits gives 0. As a truth value, "TRUE" and "yes" count although their integer is 0,
// while "-0" is false.
TEST_F(DeviceRequestsTest, TruthAndIntegerReadingsOfTheWrittenTexts)
{
    struct Reading {
        const char *text;
        bool truth;
        int integer;
    };
    for (const Reading &reading : { Reading { " +007", true, 7 }, Reading { "-3x", true, -3 },
             Reading { "TRUE", true, 0 }, Reading { "yes", true, 0 }, Reading { "0", false, 0 },
             Reading { "00012", true, 12 }, Reading { "false", false, 0 }, Reading { "-0", false, 0 } }) {
        SCOPED_TRACE(reading.text);
        const QString text = QString::fromLatin1(reading.text);
        // One arg() call replaces every %1, so all four keys receive the same text: two that are
        // read as truth values and two as integers.
        data(QStringLiteral("device/setDeviceSetting?asr_enablePtt=%1&translation_dialogMode=%1"
                            "&asr_typingOutputMode=%1&voiceKeyShort_function=%1")
                 .arg(text));
        const QJsonObject after = dictionary();
        EXPECT_EQ(after.value(QLatin1String("asr_enablePtt")), reading.truth);
        EXPECT_EQ(after.value(QLatin1String("translation_dialogMode")), reading.truth);
        EXPECT_EQ(after.value(QLatin1String("asr_typingOutputMode")), reading.integer);
        EXPECT_EQ(after.value(QLatin1String("voiceKeyShort_function")), reading.integer);
    }
}

// A request, the hex frames it should send and the reply. An empty frame list means that nothing
// may reach the mouse.
struct HardwareCase {
    const char *request;
    QStringList frames; // sent to the mouse, in order
    const char *answer;
};

TEST_F(DeviceRequestsTest, HardwareRequestsSetTheSwitchThenTheLevel)
{
    // The session holds the level as an index from zero, so 2 stands for 1000 in the list 600,
    // 800, 1000, 1200, 1600.
    session.mouseInfoItem()->dpi = 2;
    // In the first row dpi comes first in the query, but the switch frame is sent before the level
    // frame; 800 is index 1, the last byte of 0a032201. Sending a level does not change the
    // session's index, so a later read still says 1000. A write that names no level answers with
    // an empty dpi and index 0. The last row shows that hardwareSetting writes too once it has a
    // query.
    const std::vector<HardwareCase> cases {
        { "device/mouse/setHardwareSetting?dpi=800&enableOpenUrl=0", { "0a032300", "0a032201" },
            R"({"dpi":"800","dpiIndex":1,"enableLight":-1,"enableOpenUrl":false,"battery":85,"isBlueTooth":1})" },
        { "device/mouse/setHardwareSetting?enableOpenUrl=true", { "0a032301" },
            R"({"dpi":"","dpiIndex":0,"enableLight":-1,"enableOpenUrl":true,"battery":85,"isBlueTooth":1})" },
        { "device/mouse/hardwareSetting", {},
            R"({"dpi":"1000","dpiIndex":2,"enableLight":-1,"enableOpenUrl":true,"battery":85,"isBlueTooth":1})" },
        { "device/mouse/setHardwareSetting", {},
            R"({"dpi":"1000","dpiIndex":2,"enableLight":-1,"enableOpenUrl":true,"battery":85,"isBlueTooth":1})" },
        // A text that is none of the levels is not sent.
        { "device/mouse/setHardwareSetting?dpi=700", {},
            R"({"dpi":"700","dpiIndex":-1,"enableLight":-1,"enableOpenUrl":true,"battery":85,"isBlueTooth":1})" },
        { "device/mouse/hardwareSetting?dpi=1600&x=1", { "0a032204" },
            R"({"dpi":"1600","dpiIndex":4,"enableLight":-1,"enableOpenUrl":true,"battery":85,"isBlueTooth":1})" },
    };
    for (const HardwareCase &hardwareCase : cases) {
        SCOPED_TRACE(hardwareCase.request);
        // The recorder adds to its list, so frames of the previous row have to be removed before
        // this one is compared.
        link.frames.clear();
        EXPECT_EQ(data(QString::fromLatin1(hardwareCase.request)), json(hardwareCase.answer));
        EXPECT_EQ(link.frames, hardwareCase.frames);
    }
    // The battery value is a text with two decimals here, but the plain number 85 in the hardware
    // replies.
    EXPECT_EQ(data(QStringLiteral("device/getBatteryValue")), json(R"({"batteryValue":"85.00"})"));
    EXPECT_EQ(data(QStringLiteral("device/mouse/dpiConfig")), json(R"(["600","800","1000","1200","1600"])"));
}

TEST_F(DeviceRequestsTest, TheSerialNumberIsTheCodeOfModel2185Only)
{
    // This is the session's own item, so the fields set through it are seen by the next request.
    const auto mouse = session.mouseInfoItem();
    mouse->sn = QStringLiteral("SN-1");
    mouse->code = QStringLiteral("CODE-1");
    mouse->softwareVersion = QStringLiteral("1.0.7");
    EXPECT_EQ(
        data(QStringLiteral("device/serialNum")), json(R"({"model":31,"serialNum":"SN-1","firmwareVer":"1.0.7"})"));
    // The sn is still set at this point, so the reply shows that the model number alone switches
    // the serial number from sn to code.
    mouse->deviceNum = 2185;
    EXPECT_EQ(
        data(QStringLiteral("device/serialNum")), json(R"({"model":2185,"serialNum":"CODE-1","firmwareVer":"1.0.7"})"));

    // A blank item stands for a session that knows nothing about its mouse. The requests still
    // answer, with zeros and empty texts.
    session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>());
    EXPECT_EQ(data(QStringLiteral("device/serialNum")), json(R"({"model":0,"serialNum":"","firmwareVer":""})"));
    const QJsonObject hardware = data(QStringLiteral("device/mouse/hardwareSetting")).toObject();
    EXPECT_EQ(hardware.value(QLatin1String("battery")), 0);
    EXPECT_EQ(hardware.value(QLatin1String("isBlueTooth")), 0);
}

TEST_F(DeviceRequestsTest, ProductInformationComesFromTheModelsConfiguration)
{
    const QJsonObject product = data(QStringLiteral("device/productInfo")).toObject();
    // Fourteen entries are in the expected object below; brandImage and buttons, which are checked
    // on their own, make sixteen.
    EXPECT_EQ(product.size(), 16);
    EXPECT_EQ(product.value(QLatin1String("brandImage")), config.getDeviceBrandImageBase64Str());
    // Without this, the comparison above would also pass if both pictures were empty.
    EXPECT_FALSE(config.getDeviceBrandImageBase64Str().isEmpty());
    // The colour "#12AB34" loses its leading # and serves as the theme colour too. The manual's
    // address is taken out of the configuration's zh entry.
    const QJsonObject expected = json(R"({"productDesc1":"A fixture mouse","userManual":"https://manual.invalid/thirty",
        "mKeyShortClick":true,"mKeyGoogleEngine":false,"isFirstOpened":true,"hasGuidePage":1,
        "backgroundColor":"12AB34","aiThemeColor":"12AB34","appName":"Morva AI","hiddenMenu":"voice_search",
        "customMenu":"my_device,voice_typing","settingMenu":"settings,feedback",
        "disableFunctions":"function_search_auto_set","showHiddenTab":false})")
                                     .toObject();
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(product.value(it.key()), it.value()) << qPrintable(it.key() + " " + text(product.value(it.key())));
    EXPECT_EQ(product.value(QLatin1String("buttons")).toArray().size(), 4);
    EXPECT_EQ(product.value(QLatin1String("buttons")).toArray().at(2),
        json(R"({"name":"m_key","long_default":16,"short_default":18})"));

    EXPECT_EQ(data(QStringLiteral("device/productInfo/v2")),
        json(R"({"uiSetting":"","userSetting":"","driverSetting":"","others":"","uiPages":"","isFirstOpened":true})"));
    // A nested map is answered as an object and a text as a text, while sections that the
    // configuration lacks stay empty texts.
    session.setDeviceConfig({ { QStringLiteral("uiSetting"), QVariantMap { { QStringLiteral("a"), 1 } } },
        { QStringLiteral("others"), QStringLiteral("x") } });
    // The value comes first and the key second. The same flag is then a boolean in productInfo/v2
    // but the number 0 in getIsFirstOpenedStatus.
    defaults.setBool(false, QStringLiteral("isFirstOpened"));
    EXPECT_EQ(data(QStringLiteral("device/productInfo/v2")),
        json(
            R"({"uiSetting":{"a":1},"userSetting":"","driverSetting":"","others":"x","uiPages":"","isFirstOpened":false})"));
    EXPECT_EQ(data(QStringLiteral("device/getIsFirstOpenedStatus")), json(R"({"isFirstOpened":0})"));
}

// The settings page offers the tab editing by this: the cloud configuration's switch when
// one is held, else the built-in one.
TEST_F(DeviceRequestsTest, ProductInformationSaysWhetherTheUserMayEditTheTabs)
{
    // Asks anew on each call, so the same lambda serves before and after the cloud configuration
    // is set. text() would show a string with its quotes, so a "false" sent as text would not
    // match.
    const auto editable = [&] {
        return text(data(QStringLiteral("device/productInfo")).toObject().value(QLatin1String("showHiddenTab")))
            .toStdString();
    };
    // The built-in model does not name the switch, and the answer is then false.
    EXPECT_EQ(editable(), "false");
    session.setDeviceModel(std::make_shared<CloudDeviceModel>(
        CloudDeviceModel::fromJson(json(R"({"driverSetting":{"showHiddenTab":true}})").toObject())));
    EXPECT_EQ(editable(), "true");
}

TEST_F(DeviceRequestsTest, OnlyListedPicturesAreServed)
{
    // The built-in model's pictures.
    EXPECT_EQ(data(QStringLiteral("device/getImageList")),
        json(R"({"imageListName":"brand.png,device.png,service.png","imageListPath":""})"));
    // A name outside the list is left out of the array; it gets no empty entry in its place.
    const QJsonArray builtin = data(QStringLiteral("device/getImage?imageListName=service.png,other.png"))
                                   .toObject()
                                   .value("imageArray")
                                   .toArray();
    ASSERT_EQ(builtin.size(), 1);
    EXPECT_EQ(builtin[0],
        (QJsonObject { { "imageName", "service.png" }, { "imageData", config.getServiceImageBase64Str() } }));
    // A query without imageListName gives an empty array, while a request with no query at all
    // gives an empty text.
    EXPECT_EQ(data(QStringLiteral("device/getImage?x=1")), json(R"({"imageArray":[]})"));
    EXPECT_EQ(data(QStringLiteral("device/getImage")), json(R"("")"));

    // The cloud copy's pictures, once there are any; nothing outside the list is read.
    putCloudPictures({ QStringLiteral("device.png"), QStringLiteral("extra.png") });
    // Lies beside the model's folder and holds a valid picture, so it can be missing from the
    // answer only because its name is not listed. The path goes through the folder, which
    // therefore has to exist already.
    QFile secret(CloudFileManager::modelFolder(31) + QStringLiteral("/../secret"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(png());
    // Closing writes the content out before the request below is sent.
    secret.close();
    // Once the cloud folder has pictures its list replaces the built-in one, so brand.png and
    // service.png are gone. The names are compared as a set because their order is not part of the
    // test.
    const QStringList cloudNames
        = data(QStringLiteral("device/getImageList")).toObject().value("imageListName").toString().split(',');
    EXPECT_EQ(QSet<QString>(cloudNames.begin(), cloudNames.end()), (QSet<QString> { "device.png", "extra.png" }));
    testsupport::StdoutCapture log;
    // The answer keeps the order of the request. Of the four names extra.png and device.png
    // remain; service.png is a built-in picture but not in the cloud list, so it is dropped like
    // ../secret.
    const QJsonArray fromCloud
        = data(QStringLiteral("device/getImage?imageListName=extra.png,../secret,service.png,device.png"))
              .toObject()
              .value("imageArray")
              .toArray();
    ASSERT_EQ(fromCloud.size(), 2);
    EXPECT_EQ(fromCloud[0].toObject().value("imageName"), "extra.png");
    EXPECT_EQ(fromCloud[0].toObject().value("imageData"), cloud.getImageCodeWith(QStringLiteral("extra.png")));
    EXPECT_FALSE(cloud.getImageCodeWith(QStringLiteral("extra.png")).isEmpty());
    EXPECT_EQ(fromCloud[1].toObject().value("imageName"), "device.png");
    EXPECT_TRUE(log.text().contains(QStringLiteral("Picture \"../secret\" is not in the image list")));
    // The file is outside the folder that the fixture's destructor removes, so it has to be
    // deleted here.
    secret.remove();
}

// A page's level or picture name, however long, is logged as a prefix and its length.
TEST_F(DeviceRequestsTest, ALongLevelOrPictureNameIsLoggedCutShort)
{
    // Both texts take 60000 bytes in UTF-8, since the second has 20000 characters of three bytes
    // each. A limit that held for one-byte letters alone would be caught by the second.
    for (const QString &text : { QString(60000, QLatin1Char('x')), QString(20000, QChar(0x4e2d)) }) {
        for (const QString &request : { QStringLiteral("device/mouse/setHardwareSetting?dpi=") + text,
                 QStringLiteral("device/getImage?imageListName=") + text }) {
            SCOPED_TRACE(request.left(40).toStdString());
            testsupport::StdoutCapture log;
            data(request);
            // The number is the length in characters, 60000 or 20000, and the shortened text may
            // appear once per request.
            EXPECT_EQ(log.text().count(QStringLiteral("... (%1 characters)\"").arg(text.size())), 1);
            // Bounds the longest line of the whole log, so the text cannot slip out at full length
            // through some other message either.
            EXPECT_LT(log.longestLine().size(), 1024) << log.longestLine().left(200).toStdString();
        }
    }
}

} // namespace
