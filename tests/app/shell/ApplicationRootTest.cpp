/*
 * Builds the whole application root on fake platform services and checks that its objects are
 * wired to each other. Data enters at the edges, as HID reports, Bluetooth notifications, page
 * requests or audio, and the results are read from the shared instances the root registers or from
 * what the fakes recorded. The usual order is root, then manual clock, then device links, then an
 * attached device. Work that is not driven by the manual clock is waited for by running the event
 * loop. The shared instances belong to the root, so they are used only while it lives.
 */
#include "app/shell/ApplicationRoot.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/util/SharedInstance.h"
#include "home/bridge/ApplicationManager.h"
#include "home/ports/FirmwareUpdateWindow.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "platform/fake/FakeAudioInput.h"
#include "platform/fake/FakeBleCentral.h"
#include "platform/fake/FakeFileDialogs.h"
#include "platform/fake/FakeHidBackend.h"
#include "tests/device/firmware/ScriptedFlashDevice.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

using platform::BleState;
using platform::FakeBleCentral;
using testsupport::reportFixture;
namespace BleProperty = platform::BleProperty;

// The application's objects on fake platform facilities and a folder of the test's own. A
// test's clock is registered over the root's own, once the root is built.
class ApplicationRootTest : public ::testing::Test
{
protected:
    // Preferences, database and documents lie in the temporary folder, while the resources are the
    // standard ones. That is why a test may call this again just for resources, but keeps the
    // first result when it compares the other folders.
    ApplicationRoot::Paths paths()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    // The casts in these accessors are unchecked; they hold because platform comes from
    // makeFakeServices().
    platform::FakeHidBackend &hid() { return static_cast<platform::FakeHidBackend &>(*platform.hid); }
    FakeBleCentral &central() { return static_cast<FakeBleCentral &>(*platform.bleCentral); }
    platform::FakeAudioInput &audioInput() { return static_cast<platform::FakeAudioInput &>(*platform.audioInput); }

    // A member of the fixture, so it outlives the root that each test builds as a local, and the
    // fakes are still there when the root is torn down.
    platform::Services platform = platform::makeFakeServices();
};

// The device page: keeps the scripts it is asked to run.
class RecordingPage : public ScriptHost
{
public:
    void evaluateScript(const QString &script) override { scripts << script; }

    QStringList scripts;
};

TEST_F(ApplicationRootTest, RegistersEachObjectItBuiltAndStartsNothing)
{
    // The first check makes the one after the scope meaningful: nothing was registered beforehand,
    // so what exists inside the block comes from this root.
    EXPECT_FALSE(SharedInstance<ConnectionDataManager>::exists());
    {
        ApplicationRoot root(platform, paths());

        EXPECT_EQ(&SharedInstance<MainWindowAccess>::get(), static_cast<MainWindowAccess *>(&root.delegate()));
        EXPECT_EQ(&ConnectionDataManager::sharedConnectionDataManager(),
            &ConnectionDataManager::sharedConnectionDataManager());
        EXPECT_TRUE(SharedInstance<PressEventManager>::exists());
        EXPECT_TRUE(SharedInstance<UsbManager>::exists());
        EXPECT_TRUE(RVSanboxFileManager::sharedManager().getSanboxDocumentPath().endsWith(QStringLiteral("/Documents")))
            << "the documents of the given folder, never another one";
        EXPECT_EQ(hid().starts, 0) << "building starts no link";

        root.startupServices().startDeviceLinks();
        // The repeated call is deliberate; starts must still be 1 afterwards.
        root.startupServices().startDeviceLinks();
        EXPECT_EQ(hid().starts, 1) << "the links start once";
    }
    EXPECT_FALSE(SharedInstance<ConnectionDataManager>::exists()) << "torn down and unregistered";
    EXPECT_FALSE(SharedInstance<PressEventManager>::exists());
    EXPECT_TRUE(SharedInstance<Scheduler>::exists()) << "the test process's own foundation is back";
}

// The desktop's appearance is known once the root is built, for the first view, and followed.
TEST_F(ApplicationRootTest, ReadsTheAppearanceWhenBuiltAndFollowsIt)
{
    auto &appearance = static_cast<platform::FakeAppearanceSource &>(*platform.appearance);
    // Set before the root is built, because the first check reads the style without any
    // announcement having been made.
    appearance.style = QStringLiteral("Dark");
    ApplicationRoot root(platform, paths());
    EXPECT_TRUE(DarkModeManager::shared().systemDarkMode());
    // An empty value stands for no dark style, so the mode must switch back without a rebuild.
    appearance.announce(QVariant());
    EXPECT_FALSE(DarkModeManager::shared().systemDarkMode());
}

// The web-tab table exists once the root is built, and tab names come from the
// interface-text tables of the root's preferences.
TEST_F(ApplicationRootTest, WebTabsHaveTheirTableAndTheInterfaceTexts)
{
    ApplicationRoot root(platform, paths());
    // The table is looked up right after construction, before any web tab has been used.
    EXPECT_TRUE(OrvSqliteOperation::shareOperation().dataBase().tables().contains(OrvSqliteTables::DeviceConfigKey));

    const QJsonObject chinese = LanguageManger::sharedLanguageManger().chianLanguages();
    ASSERT_FALSE(chinese.isEmpty());
    // Takes whichever entry comes first, so the test does not depend on a particular text. The tab
    // name is that entry's key with "_H5" added, and the lookup must give the entry's value.
    const QString code = chinese.begin().key();
    EXPECT_EQ(DeviceConfigManger::sharedDeviceConfigManger().getChinaTabName(code + QStringLiteral("_H5")),
        chinese.begin().value().toString());
}

// The USB link feeds the parser, which asks that link about the mouse.
TEST_F(ApplicationRootTest, TheUsbLinkFeedsTheParser)
{
    ApplicationRoot root(platform, paths());
    testsupport::ManualScheduler scheduler;
    // Registered after the root so that it replaces the root's own clock, and as a later local it
    // is unregistered before the root is destroyed.
    testsupport::ScopedScheduler schedulerScope(scheduler);
    root.startupServices().startDeviceLinks();

    const QString path = QStringLiteral("/dev/hidraw5");
    // Attaching is enough to set the manufacturer; no report has been sent yet. The parser needs
    // it to choose the layout of the report that follows.
    hid().attach(testsupport::hidInterface(path, 0xFF01, 0xABC8, 0xCA10));
    EXPECT_EQ(ConnectionDataManager::sharedConnectionDataManager().getManufacturer(), QStringLiteral("Pavex.AI"));

    // The report enters at the fake backend and not at the parser, so the link between the two is
    // tested as well.
    hid().sendInputReport(path, reportFixture(QStringLiteral("info_model_265")));
    const auto mouse = RVUserInfoData::sharedRVUserInfoData().mouseInfoItem();
    EXPECT_EQ(mouse->sn, "tovu120056789abc");
    EXPECT_EQ(mouse->deviceNum, 265) << "the new layout of the Pavex.AI manufacturer";
    // Mode 1 is the USB link; the Bluetooth test below sends the same report and expects 2.
    EXPECT_EQ(mouse->deviceConnectionMode, 1);
    EXPECT_EQ(DpiManger::sharedDpiManger().getMouseDpiArray(), QStringList({ "1600", "2000", "2400", "3200", "4000" }))
        << "the report's sensor type 12 chose the DPI levels";
    EXPECT_EQ(DpiManger::sharedDpiManger().getDpiStringWithDpiNum(), "1600");

    hid().remove(path);
    // The item is fetched again, so the check holds even if removal replaced the object that mouse
    // points to.
    EXPECT_TRUE(RVUserInfoData::sharedRVUserInfoData().mouseInfoItem()->sn.isEmpty());
}

// Follows a page request the other way, from the dispatcher down to the bytes written to the
// device.
TEST_F(ApplicationRootTest, APageSetsTheDpiOfTheMouseOverItsLink)
{
    ApplicationRoot root(platform, paths());
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope(scheduler);
    root.startupServices().startDeviceLinks();
    const QString path = QStringLiteral("/dev/hidraw5");
    hid().attach(testsupport::hidInterface(path, 0xFF01, 0xABC8, 0xCA10));
    // The report has to come before the request, because its sensor type chooses the DPI levels in
    // which 2000 is looked up.
    hid().sendInputReport(path, reportFixture(QStringLiteral("info_model_265")));
    // Drops what attaching and the report caused to be written, so the count below covers the
    // page's request alone.
    hid().writes.clear();

    const QJsonObject envelope = QJsonDocument::fromJson(
        ApplicationManager::sharedApplicationManager()
            .getCustomPortContentWith(QStringLiteral("device/mouse/setHardwareSetting?dpi=2000"))
            .toUtf8())
                                     .object();
    // The index counts from zero: in 1600, 2000, 2400, 3200, 4000 the value 2000 has index 1.
    EXPECT_EQ(envelope.value("data").toObject().value("dpiIndex"), 1);
    ASSERT_EQ(hid().writes.size(), 1);
    EXPECT_EQ(hid().writes[0].path, path);
    // The USB report is padded to its size after the frame.
    EXPECT_EQ(hid().writes[0].report.left(4).toHex(), QByteArray("0a032214")) << "level 2000 of sensor type 12";
}

// The Bluetooth LE link feeds the parser, which asks it about the mouse's services.
TEST_F(ApplicationRootTest, TheBluetoothLinkFeedsTheParser)
{
    ApplicationRoot root(platform, paths());
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope(scheduler);
    const QString mouse = QStringLiteral("root-mouse");
    const QString newLayoutService = QStringLiteral("0783FFF1-8535-B5A0-7140-A304D2495CB8");
    FakeBleCentral::Peripheral peripheral;
    // The service is given twice: here as advertised before a connection, and below among the
    // services found on the peripheral, with one characteristic to notify and one to write.
    peripheral.info = { mouse, QStringLiteral("Voice Mouse"), { newLayoutService } };
    peripheral.services = { { { QStringLiteral("service-1"), newLayoutService },
        { { QStringLiteral("char-1"), QStringLiteral("FFF1"), BleProperty::Notify },
            { QStringLiteral("char-2"), QStringLiteral("B03F"), BleProperty::WriteWithoutResponse } } } };
    central().addPeripheral(peripheral);
    root.startupServices().startDeviceLinks();

    // Connecting depends on queued events of the fake as well as on the clock. The events are
    // delivered, the clock is moved, and the events that have come up since are delivered too.
    central().setState(BleState::PoweredOn);
    central().deliverAll();
    scheduler.advance(2000);
    central().deliverAll();
    ASSERT_TRUE(BluetoothService::sharedManager().connected());

    // The characteristic is named in lower case here and as "FFF1" in the peripheral, so the match
    // must not depend on case.
    central().notify(mouse, QStringLiteral("fff1"), reportFixture(QStringLiteral("info_model_265")));
    central().deliverAll();
    RVUserInfoData &session = RVUserInfoData::sharedRVUserInfoData();
    EXPECT_EQ(session.mouseInfoItem()->deviceConnectionMode, 2);
    EXPECT_EQ(session.mouseInfoItem()->deviceNum, 265) << "the parser asked the link: the new-layout service";
    EXPECT_TRUE(ConnectionDataManager::sharedConnectionDataManager().isBooth());
}

// The shared firmware engine writes through the root's USB link and hears of its loader's removal.
TEST_F(ApplicationRootTest, FirmwareUpdateGoesToTheLoaderOfTheUsbLinkAndEndsWhenItIsRemoved)
{
    // No manual clock is registered in this test, so the engine's timing runs on the root's own
    // scheduler while the event loop is processed.
    ApplicationRoot root(platform, paths());
    root.startupServices().startDeviceLinks();
    const QString loader = QStringLiteral("/dev/hidraw7");
    hid().attach(testsupport::hidInterface(loader, 0x0001, 0x046A, 0x0011, 0));

    // Collects each failure code in a list, so that a second report of the same failure would show
    // up if it arrived by the time of the check.
    struct Observer : OTAManagerTestDelegate {
        void onOTAUpdateStatusFailure(OTAManagerTest &, const OTAUpdateError &error) override { codes << error.code; }
        QList<int> codes;
    } observer;
    QByteArray image(400, '\x5a');
    // Overwrites bytes 359 to 362 with the marker; the image keeps its 400 bytes.
    image.replace(359, 4, "QRRQ");
    OTAManagerTest &engine = OTAManagerTest::sharedManager();
    // The delegate is set before the update starts, so no early failure is missed.
    engine.setDelegate(&observer);
    engine.setBinData(image);
    engine.startUpdateOTA(OTAManagerTest::Usb);
    // The report is 65 bytes long: one leading zero byte, the three bytes of the frame and 61
    // zeros of padding.
    const QByteArray baseAddressReport = QByteArray(1, '\0') + QByteArray::fromHex("010004") + QByteArray(61, '\0');
    // Compares only the latest write, since other frames go out before this one. Reaching it shows
    // that the update is under way when the loader is removed.
    EXPECT_TRUE(testsupport::processEventsUntil([this, &loader, &baseAddressReport] {
        return !hid().writes.isEmpty() && hid().writes.last().path == loader
            && hid().writes.last().report == baseAddressReport;
    }));

    hid().remove(loader);
    EXPECT_TRUE(testsupport::processEventsUntil([&observer] { return !observer.codes.isEmpty(); }));
    EXPECT_EQ(observer.codes, QList<int> { OtaErrorCode::LinkLost });
    // The observer is a local that is destroyed before the root, so the engine must let go of the
    // pointer first.
    engine.setDelegate(nullptr);
}

// Nothing makes the firmware-update window; asked for through the main window's content, it
// downloads an image and writes it to the loader of the root's USB link.
TEST_F(ApplicationRootTest, FirmwareUpdateWindowDrivenThroughTheMainWindowContentUpdatesTheLoader)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.listen());
    // The image is served over HTTPS with a test certificate, so the test's own authority has to
    // be in the settings before the download starts.
    testsupport::ScopedSettings settings(
        { { QStringLiteral("tls/extraCaCertificates"), testsupport::testTlsMaterial().caCertificatePath } });
    const QByteArray image = testsupport::markedImage(1000, 9);
    server.setReply("GET", QStringLiteral("/fw/m.bin"), { .contentType = "application/octet-stream", .body = image });
    ApplicationRoot root(platform, paths());
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    root.startupServices().startDeviceLinks();
    const QString loader = QStringLiteral("/dev/hidraw7");
    hid().attach(testsupport::hidInterface(loader, 0x0001, 0x046A, 0x0011, 0));
    // No info report arrives in this test, so the USB mode is set by hand.
    RVUserInfoData::sharedRVUserInfoData().mouseInfoItem()->deviceConnectionMode = 1;
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), QStringLiteral("AppUpdateWindowController")) << "nothing made it";

    // The caller owns the window. Being declared after the root, it is destroyed while the root's
    // objects still exist.
    const std::unique_ptr<FirmwareUpdateWindow> made = root.firmwareUpdateWindows().makeUpdateWindow();
    FirmwareUpdateWindow &window = *made;
    window.refreshDatas({ { "url", server.httpsUrl(QStringLiteral("/fw/m.bin")).toString() }, { "version", "2" } });
    // The download is stored under the last part of its address, m.bin, in the root's documents
    // folder.
    const QString stored = RVSanboxFileManager::sharedManager().getAFilePathBasedOnAFileName(QStringLiteral("m.bin"));
    ASSERT_TRUE(testsupport::processEventsUntil([&stored] { return QFileInfo(stored).size() == 1000; }, 10000));
    // The file can reach its full size before the window has handled the end of the download; this
    // gives it time to do so before the button is clicked.
    testsupport::processEventsFor(50);
    window.window()->findChild<QPushButton *>(QStringLiteral("sureBtn"))->click();
    // Timers set by the click run only when the manual clock moves.
    scheduler.advance(1000);

    // The loader's firmware: every frame after the open frame goes to the scripted device.
    testsupport::ScriptedFlashDevice device;
    // Counts the writes already dealt with and starts at 1 to pass over the open frame. It is kept
    // outside the condition, which runs many times, so each frame reaches the device once.
    qsizetype answered = 1;
    const auto *progress = window.window()->findChild<QLabel *>(QStringLiteral("progressLab"));
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] {
            // The size is read again in each round, because an answer may make the engine write
            // its next frame at once.
            for (; answered < hid().writes.size(); ++answered) {
                // Drops the leading byte of the written report before the device sees the frame. A
                // frame without an answer is simply passed over, and an answer is filled with
                // zeros to 64 bytes.
                if (const auto answer = device.receive(hid().writes[answered].report.mid(1)))
                    hid().sendInputReport(loader, answer->leftJustified(64, '\0'));
            }
            return progress->text() == QStringLiteral("升级完成");
        },
        10000));
    // The finished text alone would not prove the transfer, so the device's flash is compared with
    // the served image.
    EXPECT_EQ(device.flash(0x08001000, image.size()), image);
}

// Key reports reach key dispatch, which runs the voice session and its overlay.
TEST_F(ApplicationRootTest, KeyReportsReachKeyDispatchAndTheVoiceSession)
{
    // Later than any start an earlier test made on the real clock.
    const ApplicationRoot::Paths folders = paths();
    // The paths are kept in a variable because the recording's location is compared with this very
    // documents folder further down.
    ApplicationRoot root(platform, folders);
    testsupport::ManualScheduler scheduler(QDateTime::currentDateTime().addDays(1));
    testsupport::ScopedScheduler schedulerScope(scheduler);
    RVUserInfoData &session = RVUserInfoData::sharedRVUserInfoData();
    ConnectionDataManager &parser = ConnectionDataManager::sharedConnectionDataManager();
    const PressEventManager &dispatch = PressEventManager::sharedPressEventManager();
    RVSpeechViewShow &overlay = RVSpeechViewShow::sharedRVSpeechViewShow();
    RecordingPage page;
    // Set before the first key report, so the count at the end covers the scripts of the entire
    // test.
    DeviceConfigManger::sharedDeviceConfigManger().setWebView(&page);

    // Status 0 makes a press show the network message instead of recording; status 2 further down
    // lets the voice session run.
    session.setNetStatus(0);
    // The second argument says whether the report came over Bluetooth, and dispatch must take it
    // from each report. Press type 22 is a release and 21 a press.
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), true);
    EXPECT_EQ(dispatch.pressType(), 22);
    EXPECT_TRUE(dispatch.isBluetooth());
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    EXPECT_FALSE(dispatch.isBluetooth());
    EXPECT_TRUE(overlay.isShowing());
    EXPECT_EQ(
        overlay.tipTextView()->text(), LanguageManger::sharedLanguageManger().codeName(QStringLiteral("网络异常")));
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), false);
    EXPECT_FALSE(overlay.isShowing());

    session.setNetStatus(2);
    // Puts time between the two presses; on the manual clock they would otherwise fall on the same
    // instant.
    scheduler.advance(2000);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_press")), false);
    const AudioMonitorServiceManger &voice = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    EXPECT_EQ(voice.keyType(), MKeyManager::sharedMKeyManager().voiceKeyLong());
    EXPECT_EQ(voice.pressType(), 21);
    // No mouse has reported: the computer's input is recorded into the documents folder.
    const QByteArray pcm(3 * 1280, '\x21');
    // The 3840 bytes, 3 times 1280, are delivered between press and release, while the recording
    // is open.
    ASSERT_TRUE(audioInput().deliver(pcm));
    const QString recording = RVAudioObjectManager::sharedManager().filePath();
    EXPECT_TRUE(recording.startsWith(folders.documents + QStringLiteral("/Audio/"))) << qPrintable(recording);
    parser.beginProcessingTheConnectionData(reportFixture(QStringLiteral("key_voice_release")), false);
    EXPECT_EQ(voice.pressType(), 22);
    EXPECT_TRUE(audioInput().lastStopped());
    // Read only after the release, when the recording has been stopped and the file is complete.
    QFile wav(recording);
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    // Skips the 44 bytes of the WAV header; the rest must be exactly the delivered samples.
    // Comparing inside EXPECT_TRUE keeps a failure from printing both byte arrays.
    EXPECT_TRUE(wav.readAll().mid(44) == pcm);
    // After a recording the overlay closes with the clock, unlike the network message above, which
    // was gone directly after the release.
    scheduler.advance(500);
    EXPECT_FALSE(overlay.isShowing());
    // The finished voice function is handed to the device page.
    ASSERT_EQ(page.scripts.size(), 1);
    // Only the beginning of the script is compared; the fields of its argument are left open.
    EXPECT_TRUE(page.scripts[0].startsWith(QStringLiteral("sendStatEvent('pavex_event_function',{")))
        << qPrintable(page.scripts[0]);
}

// Translations asked of the key actions go to the relay of the settings and come back.
TEST_F(ApplicationRootTest, KeyActionsTranslateThroughTheRelay)
{
    ApplicationRoot root(platform, paths());
    testsupport::HttpTestServer relay;
    ASSERT_TRUE(relay.listen());
    // The port is known only once the relay listens, so the setting comes after that. It also
    // comes after the root, which means the address must be read when a translation is requested.
    testsupport::ScopedSettings settings({ { "relay/base", QStringLiteral("http://") + relay.hostAndPort() } });
    // The translated text lies deep in the reply, under datas, data and the first entry of
    // translations, and only that text may reach the callback.
    relay.setReply("POST", QStringLiteral("/translate/gTranslateV2"),
        testsupport::CannedReply { 200, "application/json",
            R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":"Good day"}]}}})" });

    QStringList results;
    RVActionManager::sharedRVActionManager().requestTranslateText(QStringLiteral("你好"), QStringLiteral("zh"),
        QStringLiteral("en"), [&results](const QString &result, bool) { results << result; });

    ASSERT_TRUE(testsupport::processEventsUntil([&results] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QStringList { QStringLiteral("Good day") });
    // One translation makes one request, and its body carries the source text and the target
    // language unchanged.
    ASSERT_EQ(relay.requests().size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(relay.requests()[0].body).object();
    EXPECT_EQ(body.value("q").toString(), QStringLiteral("你好"));
    EXPECT_EQ(body.value("target").toString(), QStringLiteral("en"));
}

// The web side finds the shipped pages of the root's resources and saves through the
// desktop's save dialog.
TEST_F(ApplicationRootTest, TheWebSideUsesTheRootsPagesAndDialogs)
{
    ApplicationRoot root(platform, paths());
    const QUrl settings = LocalHtmlManager::sharedLocalHtmlManager().deviceUrl(1);
    // Only resources is used from this second call of paths(), and that part is the same for every
    // call.
    EXPECT_TRUE(settings.toLocalFile().startsWith(paths().resources + QStringLiteral("/pages/common/")));
    EXPECT_TRUE(QFileInfo::exists(settings.toLocalFile()));

    auto &dialogs = static_cast<platform::FakeFileDialogs &>(*platform.fileDialogs);
    // A data address carries its content with it, so no server is needed. The save dialog is asked
    // for from the event loop, hence the wait.
    DownloadFileManager::sharedDownloadFileManager().downloadFile(
        QStringLiteral("data:text/plain,hello"), LocalHtmlManager::sharedLocalHtmlManager().deviceUrl(0));
    EXPECT_TRUE(testsupport::processEventsUntil([&dialogs] { return !dialogs.saveRequests.isEmpty(); }));
}

} // namespace

// The pages reach the root's voice commands and preferences through the shared dispatcher.
TEST_F(ApplicationRootTest, ThePagesReachTheVoiceCommandsAndApplicationSettings)
{
    ApplicationRoot root(platform, paths());
    // Fetched after the root is built, because the root provides the shared dispatcher.
    const ApplicationManager &pages = ApplicationManager::sharedApplicationManager();
    const auto data = [&pages](const char *request) {
        return QJsonDocument::fromJson(pages.getCustomPortContentWith(QString::fromUtf8(request)).toUtf8())
            .object()
            .value(QLatin1String("data"));
    };

    // The database lies in a new temporary folder, so the list starts empty.
    EXPECT_EQ(data("voiceSearch/getKeyWords").toObject().value(QLatin1String("totalNum")), 0);
    // The content has its own '&', and "&b=2" must stay part of it and not be read as a further
    // parameter.
    data("voiceSearch/addKeyWord?keyword=mail&keywordType=2&content=https://mail.example/?a=1&b=2");
    const QJsonObject listed = data("voiceSearch/getKeyWords").toObject();
    EXPECT_EQ(listed.value(QLatin1String("totalNum")), 1);
    EXPECT_EQ(listed.value(QLatin1String("array")).toArray().at(0).toObject().value(QLatin1String("content")),
        QStringLiteral("https://mail.example/?a=1&b=2"));

    // The reply is not looked at; what counts is that the text "3" arrives in the language manager
    // as the number 3.
    data("app/setAppSetting?areaFlag=3");
    EXPECT_EQ(LanguageManger::sharedLanguageManger().regionIndex(), 3u);
}
