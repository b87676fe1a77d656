/*
 * Runs the path from a plugged mouse to its downloaded configuration, with an emulated device at
 * one end and a local HTTPS server at the other. SetUp starts the server, registers its replies
 * and redirects the request manager and the documents folder. Link then wires the real USB
 * backend, parser, configurations and cloud files around one session. The test plugs the mouse,
 * sends one model report, waits for the unpacked images and checks the request, the files and the
 * display name.
 */
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "device/ble/BleServiceUuid.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/CloudFileManager.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "home/window/HomeWindowController.h"
#include "platform/PlatformServices.h"
#include "platform/linux/LinuxHidBackend.h"
#include "tests/device/usb/EmulatedHidBus.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "tests/support/ZipWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace
{

using testsupport::EmulatedHidBus;
using testsupport::waitUntil;

// These ids appear again as 0x0A12 and 0x00B3 in Link::pidList and in the expected query, so the
// three places have to change together.
const EmulatedHidBus::Device Mouse { 0x0A12, 0x00B3, "Pavex.AI", "Morva Cloud",
    EmulatedHidBus::vendorPageDescriptor() };
const QString ReleasePath = QStringLiteral("/api/api-product/customerProduct/productReleaseStatus");
const QString ConfigPath = QStringLiteral("/api/api-product/projectSetting/jsonForDeskTop");

// uuid() returns a reference, so the text is a member and lives as long as the stub itself.
struct NoBleUuid : BleServiceUuid {
    const QString &uuid() const override { return none; }
    QString none;
};

QByteArray png()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The USB link on the real backend, the parser, the configurations and the cloud files.
struct Link {
    // Declared first, so the scheduler and its scope exist before the other members are built and
    // go away after them.
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler schedulerScope { scheduler };
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + "/UserDefaults.json" };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger configs { session, defaults, database, texts };
    ConfiguredIdentificationSource identifications { configs, session,
        testsupport::makeTemporaryFolder(QStringLiteral("builtin")) };
    platform::LinuxHidBackend backend;
    QList<QJsonObject> pidList { testsupport::identification(QStringLiteral("0x0A12"), QStringLiteral("0x00B3")) };
    NullBleLinkQuery noBle;
    NullKeyEventSink noKeys;
    NullAudioReportDecoder noAudio;
    NullDpiTableSink noDpi;
    NoBleUuid noUuid;
    // The parser and the USB link need each other. The parser comes first and is bound to usb
    // before that member is constructed, so its constructor must not call into the link; usb then
    // gets a finished parser.
    ConnectionDataManager parser { { .usbLink = usb,
        .bleLink = noBle,
        .keyEvents = noKeys,
        .audioDecoder = noAudio,
        .dpiTable = noDpi,
        .identifications = identifications,
        .session = session } };
    UsbManager usb { { .backend = backend, .parser = parser, .session = session, .pidList = pidList } };
    CloudFileManager cloud { { .session = session,
        .configs = configs,
        .parser = parser,
        .usbLink = usb,
        .bleLink = noUuid,
        .settings = ServiceSettings::shared(),
        .hardLinks = *platform::services().hardLinks } };
};

// The maker's API on a local HTTPS server knows model 265, which has no built-in
// configuration here.
class CloudConfigurationOnEmulatedMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so a run outside the wrapper
        // shows as failed, not as skipped.
        if (!EmulatedHidBus::isAvailable())
            FAIL() << "run it under umockdev-wrapper, as ctest does";
        ASSERT_TRUE(server.listen());
        settings.emplace(
            QMap<QString, QString> { { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath } });
        documents = testsupport::makeTemporaryFolder(QStringLiteral("documents"));
        qputenv("DESKLOOM_DOCUMENTS_DIR", documents.toUtf8());
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
        // The base ends in /api and the requests add the part from /api-product on, which together
        // gives the full ReleasePath and ConfigPath the server knows.
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(
            QStringLiteral("https://%1/api").arg(server.hostAndPort()));

        const QJsonObject config {
            { "uiSetting", QJsonObject { { "deviceImages", server.httpsUrl("/package.zip").toString() } } },
            { "driverSetting", QJsonObject { { "displayName", "Morva Cloud" } } },
        };
        server.setReply("GET", ReleasePath, { .body = R"({"resp_code":"0","datas":1})" });
        server.setReply("GET", ConfigPath,
            { .body
                = QJsonDocument(QJsonObject { { "resp_code", "0" }, { "datas", QJsonObject { { "data", config } } } })
                      .toJson() });
        server.setReply("GET", "/package.zip",
            { .contentType = "application/zip",
                .body = testsupport::zipBytes({ { "device.png", png() }, { "tab.png", png() } }) });
    }

    void TearDown() override { RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase); }

    EmulatedHidBus bus;
    testsupport::HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    QString documents;
    QString savedBase;
};

// The mouse is plugged in, tells its model, the main window refreshes and the chain fetches
// the model's configuration with the mouse's own USB identifiers.
TEST_F(CloudConfigurationOnEmulatedMouse, APluggedMouseGetsItsCloudConfiguration)
{
    // Built before the window and its neighbours, which refer to its cloud and session, and
    // therefore destroyed after them.
    Link link;
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home(link.cloud, link.session, selection.dependencies());
    HomeWindowController window(home.neighbours());

    // The link starts on an empty bus, so the mouse arrives through its "add" event and is not
    // already there at the start.
    link.usb.start();
    bus.add(0, Mouse, true);
    ASSERT_TRUE(waitUntil([&] { return link.usb.deviceRef().has_value(); }));
    // The fixture is filled up with zeros to a 64-byte report; one of 20 bytes would get 44 more.
    // The fixture must not be longer than 64 bytes.
    QByteArray report = testsupport::reportFixture(QStringLiteral("info_model_265"));
    ASSERT_TRUE(bus.writeInput(0, report.append(QByteArray(64 - report.size(), '\0'))));

    const QString folder = documents + QStringLiteral("/Download/265");
    // The package link is known only from the configuration reply, so an unpacked tab.png shows
    // that the configuration and the package have both arrived. The wait is 10 seconds, twice the
    // default, as it spans several requests.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder + "/tab.png"); }, 10000));
    ASSERT_GE(server.requests().size(), 3u);
    // The main window's token request goes beside it.
    const auto found = std::find_if(server.requests().cbegin(), server.requests().cend(),
        [](const auto &request) { return request.path == ReleasePath; });
    // Has to be fatal, because the next line dereferences the iterator.
    ASSERT_NE(found, server.requests().cend());
    const auto &release = *found;
    EXPECT_EQ(release.path, ReleasePath);
    EXPECT_EQ(release.query.queryItemValue("model"), "265");
    EXPECT_EQ(release.query.queryItemValue("vid"), "0x0A12");
    EXPECT_EQ(release.query.queryItemValue("pid"), "0x00B3");
    EXPECT_EQ(release.query.queryItemValue("type"), "0");
    EXPECT_TRUE(QFile::exists(folder + "/device.json"));
    EXPECT_FALSE(QFile::exists(folder + "/package.zip")) << "the package is no file of the model";
    EXPECT_EQ(link.configs.getDisplayName(), "Morva Cloud");
}

} // namespace
