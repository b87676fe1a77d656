/*
 * Sends the requests of the web pages through the same dispatcher the pages use and checks both
 * the answer and its effect. A request string goes to ApplicationManager, which finds its handler
 * in the BridgeRouter that the fixture has filled with the core and application requests; the
 * handler works on real preferences in a temporary folder. Login item, permissions, file dialogs
 * and workspace are fakes that record calls or hold them back until the test answers. Requests
 * that only change something answer with an empty string, so those tests look mainly at the
 * recorded effects.
 */
#include "home/bridge/AppRequests.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "device/config/MKeyManager.h"
#include "device/permissions/PermissionPage.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/CoreRequests.h"
#include "home/ports/PageFileChooser.h"
#include "home/web/HomeWebProfile.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeLoginItem.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/device/config/DevicePreferences.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "ui/MainWindowAccess.h"
#include "ui/RVAuthorizeManager.h"
#include "ui/RVToastManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

// Lets GoogleTest print a QString as readable text in its failure messages. It has to be in the
// global namespace, where QString is declared, as the lookup by argument type would not find it in
// the unnamed one below.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << qUtf8Printable(text) << '"';
}

namespace
{

// Gives null as the main window, so the requests have to work without one.
class NoMainWindow : public MainWindowAccess
{
public:
    QWidget *mainWindow() const override { return nullptr; }
};

// Drops the callback without calling it. The manager needs a chooser to be built, but these tests
// never choose a page file.
class NoChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Parses the text inside an array and takes its first entry, so one helper serves arrays, objects
// and plain values. Text that is not valid JSON gives an undefined value, which matches no real
// answer.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// The application requests as the pages reach them, through the dispatcher, over real
// preferences in a temporary folder and fakes at the desktop's edge.
class AppRequestsTest : public ::testing::Test, protected testsupport::DevicePreferences
{
protected:
    // Runs after all members are built, so the handlers can refer to any of them. Both groups of
    // requests go into the same router.
    AppRequestsTest()
    {
        registerCoreRequests(router, session, notifications);
        requests.registerOn(router);
        // Set before the observer is added, so this change cannot be counted as a notification.
        language.setUiLanguageCode(QStringLiteral("zh"));
        notifications.addObserver(QStringLiteral("RefreshLanguageNotification"), &observer,
            [this](const QVariant &) { languageNotifications++; });
    }

    // Runs a request and takes the "data" part of its answer. If that key is missing the value is
    // undefined, which differs from an empty string, so a comparison with QString() also shows
    // that an answer was given.
    QJsonValue data(const QString &request) const
    {
        return QJsonDocument::fromJson(manager.getCustomPortContentWith(request).toUtf8())
            .object()
            .value(QLatin1String("data"));
    }

    // The preferences, session, language and folder used by these members come from the base class
    // and are therefore ready before the first of them is built.
    MKeyManager keys { defaults, config };
    NotificationCenter notifications;
    QObject observer;
    int languageNotifications = 0;
    platform::FakePermissions permissions;
    platform::FakeSettingsPanes panes;
    NullPermissionPage permissionPage;
    RVAuthorizeManager authorize { { .permissions = permissions,
        .settingsPanes = panes,
        .language = language,
        .stringTables = stringTables,
        .page = permissionPage } };
    platform::FakeLoginItem loginItem;
    platform::FakeFileDialogs fileDialogs;
    platform::FakeWorkspace workspace;
    RVToastManager toast;
    NoMainWindow mainWindow;
    HomeWebProfile webProfile { folder + QStringLiteral("/web"), folder + QStringLiteral("/web-cache") };
    // localized puts marks around its text, so a toast showing «…» proves that the text went
    // through it. The desktop name is a list separated by colons, as Linux sessions give it.
    AppRequests requests { { .language = language,
        .session = session,
        .config = config,
        .authorize = authorize,
        .notifications = notifications,
        .settings = ServiceSettings::shared(),
        .loginItem = loginItem,
        .fileDialogs = fileDialogs,
        .workspace = workspace,
        .toast = toast,
        .mainWindow = mainWindow,
        .webProfile = webProfile,
        .version = QStringLiteral("1.4.0 (1.4.0)"),
        .documentsPath = folder + QStringLiteral("/Documents"),
        .desktop = QStringLiteral("ubuntu:GNOME"),
        .localized = [](const QString &text) { return QStringLiteral("«%1»").arg(text); } } };
    // Declared after requests and so destroyed before it: the handlers are gone before the object
    // they work on.
    BridgeRouter router;
    NoChooser chooser;
    ApplicationManager manager { { .router = router, .language = language, .keys = keys, .fileChooser = chooser } };
};

struct ListCase {
    const char *request;
    QJsonValue expected;
};

// Arrays compare entry by entry, so a changed order fails as well. A langList request without a
// type, or with the type "ui", answers with an empty list.
TEST_F(AppRequestsTest, ListsAnswerTheirEntriesInOrder)
{
    const QList<ListCase> cases {
        { "app/searchEngineList", json(R"([{"name":"百度","url":"https://www.baidu.com/s?wd="},
                {"name":"谷歌","url":"https://www.google.com/search?q="},
                {"name":"雅虎","url":"https://search.yahoo.com/search?p="},
                {"name":"Yandex","url":"https://yandex.com/search/?text="}])") },
        { "app/mkeySearchEngineList",
            json(R"([{"name":"百度","url":"www.baidu.com"},{"name":"谷歌","url":"www.google.com"},
                {"name":"雅虎","url":"search.yahoo.com"},{"name":"必应","url":"www.bing.com"}])") },
        { "app/outputMode", json(R"([{"label":"兼容模式","value":"0"},{"label":"浮窗模式","value":"1"}])") },
        { "app/userArea", json(R"(["111","222"])") },
        { "app/baiduOcrList", language.getLanguageDicListWith(4) },
        { "app/langList?type=trans", language.getLanguageDicListWith(3) },
        { "app/langList?type=ui", QJsonArray() },
        { "app/langList", QJsonArray() },
        { "app/qrCode", QJsonObject { { "qrCode", config.getServiceImageBase64Str() } } },
    };
    for (const ListCase &item : cases)
        EXPECT_EQ(data(QString::fromLatin1(item.request)), item.expected) << item.request;
    // The expected list comes from the same source as the answer. Without this check, two empty
    // lists would pass as equal.
    EXPECT_FALSE(language.getLanguageDicListWith(4).isEmpty());
}

TEST_F(AppRequestsTest, LanguageListStoresTheRecognitionLanguageFirst)
{
    const QJsonValue answer = data(QStringLiteral("app/langList?type=asr&from=en"));
    EXPECT_EQ(language.audioLanguage(), QStringLiteral("en"));
    // Fetched after the request, so the answer is compared with the list as it stands once "en"
    // has been stored.
    EXPECT_EQ(answer, language.getLanguageDicListWith(2));
    EXPECT_FALSE(answer.toArray().isEmpty());
}

TEST_F(AppRequestsTest, AppSettingTellsTheApplicationsState)
{
    language.setRegionIndex(2);
    language.setBootUpSwitch(true);
    language.setUiLanguageList({ QVariantMap { { "lang", "en" }, { "langName", "English" } } });
    const QJsonObject setting = data(QStringLiteral("app/appSetting")).toObject();
    // Compares the whole object, so a key too many fails just like a missing one. isAutoStart
    // mirrors the boot switch and cachePath the documents folder given to the fixture.
    EXPECT_EQ(setting,
        QJsonObject({ { "areaFlag", 2 }, { "isAutoStart", true }, { "version", "1.4.0 (1.4.0)" },
            { "language", language.readWebLanguageCode() },
            { "langList", json(R"([{"lang":"en","langName":"English"}])") }, { "isHiddenUpdate", true },
            { "isHiddenLogs", 0 }, { "cachePath", folder + QStringLiteral("/Documents") } }));
}

// A request with the state it must leave behind. loginCalls holds the values passed to the login
// item, in order; an empty list means it was not touched.
struct SettingCase {
    const char *request;
    QVariantList offered; // the interface languages the maker's API gave
    QString uiLanguage;
    int notifications;
    std::vector<bool> loginCalls;
    bool bootUp;
    quint64 region;
};

TEST_F(AppRequestsTest, SetAppSettingChangesWhatItNames)
{
    const QVariantList offered { QVariantMap { { "lang", "en" } }, QVariantMap { { "lang", "spa" } } };
    // autoStart counts only in lower case, so "TRUE" changes nothing. areaFlag takes the leading
    // digits: "2x" gives 2 and "x" gives 0. A language must be among the offered ones if there are
    // any: "cht" is accepted without a list but refused when only "en" and "spa" are offered. A
    // refused language stays "zh" and sends no notification.
    const QList<SettingCase> cases {
        { "app/setAppSetting?autoStart=TRUE", {}, "zh", 0, {}, false, 1 },
        { "app/setAppSetting?autoStart=true", {}, "zh", 0, { true }, true, 1 },
        { "app/setAppSetting?autoStart=false", {}, "zh", 0, { false }, false, 1 },
        { "app/setAppSetting?areaFlag=3", {}, "zh", 0, {}, false, 3 },
        { "app/setAppSetting?areaFlag=2x", {}, "zh", 0, {}, false, 2 },
        { "app/setAppSetting?areaFlag=x", {}, "zh", 0, {}, false, 0 },
        { "app/setAppSetting?lang=cht", {}, "cht", 1, {}, false, 1 },
        { "app/setAppSetting?lang=spa", offered, "spa", 1, {}, false, 1 },
        { "app/setAppSetting?lang=cht", offered, "zh", 0, {}, false, 1 },
        { "app/setAppSetting?lang=en');alert(1);//", {}, "zh", 0, {}, false, 1 },
        { "app/setAppSetting?lang=xx", {}, "zh", 0, {}, false, 1 },
        { "app/setAppSetting?lang=en&autoStart=true&areaFlag=2", {}, "en", 1, { true }, true, 2 },
    };
    for (const SettingCase &item : cases) {
        language.setUiLanguageCode(QStringLiteral("zh"));
        language.setUiLanguageList(item.offered);
        language.setBootUpSwitch(false);
        language.setRegionIndex(1);
        // Reset after the setters above, so notifications caused by preparing the case are not
        // counted.
        languageNotifications = 0;
        loginItem.calls.clear();

        EXPECT_EQ(data(QString::fromUtf8(item.request)), QString()) << item.request;
        EXPECT_EQ(language.uiLanguageCode(), item.uiLanguage) << item.request;
        EXPECT_EQ(languageNotifications, item.notifications) << item.request;
        // The login item is told even if the switch already has that value: autoStart=false starts
        // from false and still gives one call.
        EXPECT_EQ(loginItem.calls, item.loginCalls) << item.request;
        EXPECT_EQ(language.bootUpSwitch(), item.bootUp) << item.request;
        EXPECT_EQ(language.regionIndex(), item.region) << item.request;
    }
}

TEST_F(AppRequestsTest, RefusedInterfaceLanguageIsLogged)
{
    // Has to exist before the request runs, as it only catches what is written from then on.
    testsupport::StdoutCapture log;
    data(QStringLiteral("app/setAppSetting?lang=<script>"));
    EXPECT_TRUE(log.text().contains(QStringLiteral("ignored: <script>"))) << qUtf8Printable(log.text());
}

struct PaneCase {
    const char *request;
    QList<platform::Permission> opened;
};

TEST_F(AppRequestsTest, PermissionPaneIsTheLastNamedInTheFixedOrder)
{
    using platform::Permission;
    // The place in the request does not matter: Bluetooth wins over the microphone, and
    // accessibility over speech and microphone. Nor does the value, as "isOpenSen=0" and an empty
    // "isOpenSpe=" open their panes too. Only one pane opens per request.
    const QList<PaneCase> cases {
        { "app/setSystemAuthority?isOpenBle=1&isOpenMic=1", { Permission::Bluetooth } },
        { "app/setSystemAuthority?isOpenSen=0", { Permission::ScreenRecording } },
        { "app/setSystemAuthority?isOpenAcc=1&isOpenSpe=1&isOpenMic=1", { Permission::Accessibility } },
        { "app/setSystemAuthority?isOpenSpe=", { Permission::SpeechRecognition } },
        { "app/setSystemAuthority", {} },
    };
    for (const PaneCase &item : cases) {
        panes.opened.clear();
        EXPECT_EQ(data(QString::fromLatin1(item.request)), QString()) << item.request;
        EXPECT_EQ(panes.opened, item.opened) << item.request;
    }
}

TEST_F(AppRequestsTest, SystemAuthorityTellsEachPermission)
{
    // Only the refused permissions are listed; the fake grants the others, which is why the
    // remaining three are expected to be true.
    permissions.answers
        = { { platform::Permission::Microphone, false }, { platform::Permission::Accessibility, false } };
    EXPECT_EQ(data(QStringLiteral("app/systemAuthority")),
        json(R"({"isOpenBle":true,"isOpenMic":false,"isOpenSpe":true,"isOpenAcc":false,"isOpenSen":true,"desc":""})"));
}

TEST_F(AppRequestsTest, LogExportCopiesTheLogOfTheRunWhereTheUserChooses)
{
    const QString logPath = folder + QStringLiteral("/deskloom.log");
    // Contains UTF-8, a zero byte and two bytes that are not valid UTF-8, so a copy made by way of
    // text would differ. The length is given because the zero byte would otherwise end the string.
    const QByteArray bytes = QByteArray("line 1\n日志\n") + QByteArray("\x00\xff\xfe", 3);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(bytes);
    log.close();
    session.setLogFilepath(logPath);

    EXPECT_EQ(data(QStringLiteral("app/exportLogs")), QString()) << "answered before the user chooses";
    // The dialog is left open in the fake; nothing is saved until answerNext plays the user's
    // choice.
    ASSERT_EQ(fileDialogs.pending.size(), 1);
    EXPECT_TRUE(fileDialogs.pending.first().save);
    EXPECT_EQ(fileDialogs.pending.first().request.defaultSuffix, QStringLiteral("log"));
    // What the log holds when asked is what is saved.
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write("later\n");
    log.close();
    const QString saved = folder + QStringLiteral("/saved.log");
    fileDialogs.answerNext(saved);
    QFile copy(saved);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);

    data(QStringLiteral("app/exportLogs"));
    // No path stands for a cancelled dialog.
    fileDialogs.answerNext(std::nullopt);
    // The toast's button may not exist before the first toast, so both a missing button and an
    // empty one count as silence.
    EXPECT_TRUE(toast.textBtn() == nullptr || toast.textBtn()->text().isEmpty()) << "cancelling tells nothing";

    testsupport::StdoutCapture output;
    data(QStringLiteral("app/exportLogs"));
    // The folder does not exist, so the file cannot be created. This failure has to reach both the
    // log and the user.
    fileDialogs.answerNext(folder + QStringLiteral("/no such folder/saved.log"));
    EXPECT_TRUE(output.text().contains(QStringLiteral("The log could not be saved"))) << qUtf8Printable(output.text());
    ASSERT_NE(toast.textBtn(), nullptr);
    EXPECT_EQ(toast.textBtn()->text(), QStringLiteral("«文件保存失败»"));
}

TEST_F(AppRequestsTest, LogExportOnAFullDiskKeepsTheFileThereAndSaysSo)
{
    testsupport::FullFileSystem disk;
    // Not every machine can provide such a file system; there the test is skipped with the reason
    // and does not fail.
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    const QString logPath = folder + QStringLiteral("/deskloom.log");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("line 1\n");
    log.close();
    session.setLogFilepath(logPath);
    const QString saved = disk.path() + QStringLiteral("/saved.log");
    QFile earlier(saved);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier export\n");
    earlier.close();
    // Filled only after the earlier export is written, as that needs room itself.
    disk.fill();

    testsupport::StdoutCapture output;
    data(QStringLiteral("app/exportLogs"));
    fileDialogs.answerNext(saved);

    EXPECT_TRUE(output.text().contains(QStringLiteral("The log could not be saved: No space left on device")))
        << qUtf8Printable(output.text());
    ASSERT_NE(toast.textBtn(), nullptr);
    EXPECT_EQ(toast.textBtn()->text(), QStringLiteral("«文件保存失败»"));
    // The export that was there must survive the failed one, so the old file may not be emptied
    // before the new content has been written in full.
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "an earlier export\n");
    // The failed attempt must not leave a partly written file next to the old one either.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList { QStringLiteral("saved.log") });
}

TEST_F(AppRequestsTest, MouseSettingsOpenTheDesktopsOwnProgram)
{
    EXPECT_EQ(data(QStringLiteral("app/openMouseSettings")), QString());
    // The fixture's desktop is "ubuntu:GNOME", so the GNOME entry is found inside the list, not
    // only when it stands alone.
    EXPECT_EQ(workspace.launchedApplications, QStringList { QStringLiteral("gnome-control-center mouse") });

    // Asks the mapping directly, without launching anything. An unknown or empty desktop gives no
    // program, and so does a text that merely contains "gnome": the name only selects a fixed
    // command and never becomes part of one.
    const QList<std::pair<QString, QString>> programs {
        { "KDE", "systemsettings kcm_mouse" },
        { "XFCE", "xfce4-mouse-settings" },
        { "X-Cinnamon", "cinnamon-settings mouse" },
        { "MATE", "mate-mouse-properties" },
        { "Pantheon", "" },
        { "", "" },
        { "gnome; rm -rf ~", "" },
    };
    for (const auto &[desktop, program] : programs)
        EXPECT_EQ(AppRequests::mouseSettingsProgram(desktop), program) << qUtf8Printable(desktop);
}

} // namespace
