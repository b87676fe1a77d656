/*
 * Drives the cloud configuration chain against a local HTTPS server: a release check, then the
 * configuration, then its image package, each step asked for only if the one before allows it.
 * Results are observed in the session, in the model's folder under the documents folder, in the
 * server's recorded requests and in the number of completions. A stored or built-in configuration
 * completes a call at once while the chain goes on behind it; otherwise the completion waits until
 * the chain ends. Replies have to be set before a call, and the event loop has to run for the
 * chain to advance.
 */
#include "device/config/CloudFileManager.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "device/ble/BleServiceUuid.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/ConfiguredIdentificationSource.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/PlatformServices.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "tests/support/ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;

// The leading "/api" comes from the base address set in SetUp; the server records the whole path.
const QString ReleasePath = QStringLiteral("/api/api-product/customerProduct/productReleaseStatus");
const QString ConfigPath = QStringLiteral("/api/api-product/projectSetting/jsonForDeskTop");
const QString PackagePath = QStringLiteral("/files/package");
const qint64 Model = 4242;
const quint16 Vendor = 0x0A12;
const quint16 Product = 0x00B3;
const QString ProductString = QStringLiteral("Pavex.usbAudio");

// The UUID is handed out by reference from this object, so a test can set value after the manager
// was built and before it asks.
struct FixedBleUuid : BleServiceUuid {
    const QString &uuid() const override { return value; }
    QString value;
};

QByteArray png(Qt::GlobalColor color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A file that cannot be opened gives the same empty result as an empty file, so callers also check
// that the contents are what they expect.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The map drops the order of the parameters, so comparisons depend on names and decoded values
// only; a repeated name would keep its last value.
QMap<QString, QString> queryOf(const testsupport::RecordedRequest &request)
{
    QMap<QString, QString> items;
    for (const auto &[key, value] : request.query.queryItems(QUrl::FullyDecoded))
        items.insert(key, value);
    return items;
}

// The maker's API and a file host on one local HTTPS server, a USB mouse of a model with no
// built-in configuration, and the parts of the device layer the manager talks to.
class CloudFileManagerTest : public ::testing::Test
{
protected:
    // The manager and its collaborators are members and already exist when this runs, so the
    // folders and the base address set here take effect because they are looked up when used. The
    // server has to listen first, since its host and port go into the base address and the package
    // address.
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // The tests rely on these small limits: a body of 200001 bytes is one more than
        // http/maxDownloadBytes lets through.
        settings.emplace(QMap<QString, QString> {
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
            { "cloud/maxPackageEntries", "16" },
            { "cloud/maxPackageBytes", "100000" },
            { "http/maxDownloadBytes", "200000" },
        });
        documents = testsupport::makeTemporaryFolder(QStringLiteral("documents"));
        savedDocuments = qgetenv("DESKLOOM_DOCUMENTS_DIR");
        qputenv("DESKLOOM_DOCUMENTS_DIR", documents.toUtf8());
        // The downloaded package is a temporary file: here it can be seen to go.
        temporaries = testsupport::makeTemporaryFolder(QStringLiteral("tmp"));
        savedTemporaries = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporaries.toUtf8());
        // The request manager is shared by the whole process, so its address is saved here and put
        // back in TearDown for the tests that follow.
        savedBase = requests().baseUrl();
        requests().setBaseUrl(QStringLiteral("https://%1/api").arg(server.hostAndPort()));

        usb.openDevice(Vendor, Product, QStringLiteral("Pavex.AI"), ProductString);
        connectUsbMouse(Model);
        serveReleasedModel();
    }

    // The model is released, its configuration names a package with two pictures.
    void serveReleasedModel()
    {
        // A "datas" of 1 lets the chain go on to the configuration; the tests use 0 to end it
        // after this first request.
        serveRelease(R"({"resp_code":"0","resp_msg":"ok","datas":1})");
        serveConfiguration(configuration(server.httpsUrl(PackagePath).toString()));
        servePackage(testsupport::zipBytes({ { "device.png", png(Qt::red) }, { "service.png", png(Qt::green) } }));
    }

    void TearDown() override
    {
        requests().setBaseUrl(savedBase);
        qputenv("DESKLOOM_DOCUMENTS_DIR", savedDocuments);
        // A null value means the variable was not set before; putting back an empty one instead
        // would leave TMPDIR defined as an empty path.
        if (savedTemporaries.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporaries);
    }

    static RVHttpRequestManager &requests() { return RVHttpRequestManager::sharedRVHttpRequestManager(); }

    void connectUsbMouse(qint64 model)
    {
        testsupport::connectMouse(session, model);
        // Mode 1 is the USB link and 2 is Bluetooth LE, as the request parameter cases show;
        // connectMouse leaves the mode alone.
        session.mouseInfoItem()->deviceConnectionMode = 1;
    }

    // A configuration whose identification makes the mouse send its audio in its reports.
    QJsonObject configuration(const QString &imagesAddress) const
    {
        // The identification repeats the vendor, product and name of the device opened in SetUp,
        // which is what lets it apply to this mouse and bring devieType to 6. The "edition" key
        // has no typed field checked here; it serves to show that the raw configuration is kept
        // whole.
        return QJsonObject {
            { "uiSetting", QJsonObject { { "deviceImages", imagesAddress }, { "productDesc1", "From the cloud" } } },
            { "driverSetting", QJsonObject { { "displayName", "Cloud Mouse" }, { "edition", "carried as it is" } } },
            { "identification",
                QJsonArray { QJsonObject { { "vid", "0x0A12" }, { "pid", "0x00B3" },
                    { "model", QString::number(Model) }, { "rawdata", true }, { "name", ProductString } } } },
        };
    }

    void serveRelease(const QByteArray &body) { server.setReply("GET", ReleasePath, { .body = body }); }
    void serveConfiguration(const QJsonObject &config)
    {
        // The configuration sits two levels down, in "data" within "datas"; a reply whose "datas"
        // lacks "data" ends the chain without one.
        serveConfigurationReply(
            json({ { "resp_code", "0" }, { "resp_msg", "ok" }, { "datas", QJsonObject { { "data", config } } } }));
    }
    void serveConfigurationReply(const QByteArray &body) { server.setReply("GET", ConfigPath, { .body = body }); }
    void servePackage(const QByteArray &zip)
    {
        server.setReply("GET", PackagePath,
            { .contentType = "application/zip",
                .body = zip,
                .headers = { { "Content-Disposition", "attachment; filename=\"images.zip\"" } } });
    }

    // Covers all requests since the server started, so a test with several rounds has to cut off
    // those of the earlier rounds.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto &request : server.requests())
            paths << request.path;
        return paths;
    }

    // Asks for the configuration and counts the completions.
    void ask()
    {
        // The completion may run inside this call, when a copy is stored or built in, or much
        // later from the event loop.
        manager.getCloudDeviceDisposition([this] { ++completions; });
    }
    bool waitForCompletions(int count)
    {
        // Returns as soon as the count is reached, so it cannot notice one completion too many;
        // tests that care go on processing events and then compare the exact count.
        return testsupport::processEventsUntil([&] { return completions >= count; });
    }

    // Put together anew on each call, so it follows a test that moves documents elsewhere.
    QString folder(qint64 model = Model) const { return documents + QStringLiteral("/Download/%1").arg(model); }

    HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
    QString documents;
    QByteArray savedDocuments;
    QString temporaries;
    QByteArray savedTemporaries;
    QString savedBase;

    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults")) + "/UserDefaults.json" };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger configs { session, defaults, database, texts };
    // The built-in folder is empty, so model 4242 has nothing local and a first connection has to
    // wait for the cloud.
    ConfiguredIdentificationSource identifications { configs, session,
        testsupport::makeTemporaryFolder(QStringLiteral("builtin")) };
    testsupport::FakeReportParserNeighbours neighbours;
    // The parser and the manager are given the same link, so a device opened through this name is
    // seen by both.
    testsupport::FakeUsbLinkQuery &usb = neighbours.usb;
    ConnectionDataManager parser { { .usbLink = usb,
        .bleLink = neighbours.ble,
        .keyEvents = neighbours.keys,
        .audioDecoder = neighbours.audio,
        .dpiTable = neighbours.dpi,
        .identifications = identifications,
        .session = session } };
    FixedBleUuid ble;
    // Declared after the session, configurations, parser and links it refers to, so it is built
    // after them and destroyed before them.
    CloudFileManager manager { { .session = session,
        .configs = configs,
        .parser = parser,
        .usbLink = usb,
        .bleLink = ble,
        .settings = ServiceSettings::shared(),
        .hardLinks = *platform::services().hardLinks } };
    int completions = 0;

    // A later run of the application over the same stored files, the mouse connected.
    struct NextRun {
        explicit NextRun(CloudFileManagerTest &test)
            : configs(session, test.defaults, test.database, test.texts)
            , manager({ .session = session,
                  .configs = configs,
                  .parser = test.parser,
                  .usbLink = test.usb,
                  .bleLink = test.ble,
                  .settings = ServiceSettings::shared(),
                  .hardLinks = *platform::services().hardLinks })
        {
            testsupport::connectMouse(session, Model);
        }
        // The order of these three matters: the configurations are built on the session, and the
        // manager on both.
        RVUserInfoData session;
        DeviceConfigManger configs;
        CloudFileManager manager;
    };
};

TEST_F(CloudFileManagerTest, RequestParametersNameTheLink)
{
    ble.value = QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb");
    struct Case {
        const char *name;
        qint64 mode;
        quint16 vendor;
        quint16 product;
        QMap<QString, QString> expected;
    };
    const std::vector<Case> cases {
        { "USB, leading zeros kept", 1, 0x0A12, 0x00B3,
            { { "model", "4242" }, { "vid", "0x0A12" }, { "pid", "0x00B3" }, { "type", "0" } } },
        { "USB, upper-case digits", 1, 0xabc8, 0xca10,
            { { "model", "4242" }, { "vid", "0xABC8" }, { "pid", "0xCA10" }, { "type", "0" } } },
        { "no mode counts as USB", 0, 0x0001, 0x0002,
            { { "model", "4242" }, { "vid", "0x0001" }, { "pid", "0x0002" }, { "type", "0" } } },
        { "Bluetooth LE", 2, 0x0A12, 0x00B3,
            { { "model", "4242" }, { "uuid", "0000fff0-0000-1000-8000-00805f9b34fb" }, { "type", "1" } } },
    };
    // Not released, so the chain stops after one request and each case has exactly one to look at.
    serveRelease(R"({"resp_code":"0","datas":0})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because the identifiers are taken from the open device at the
        // time of the request: 0xabc8 has to arrive as "0xABC8", and 0x0001 must keep its zeros.
        usb.openDevice(c.vendor, c.product, {}, {});
        session.mouseInfoItem()->deviceConnectionMode = c.mode;
        // The server goes on recording across the cases, so the new request is counted from here.
        const size_t before = server.requests().size();
        const int completed = completions;
        ask();
        ASSERT_TRUE(waitForCompletions(completed + 1));
        ASSERT_EQ(server.requests().size(), before + 1);
        EXPECT_TRUE(server.requests().back().encrypted);
        EXPECT_EQ(queryOf(server.requests().back()), c.expected);
    }
}

TEST_F(CloudFileManagerTest, AFirstConnectionCompletesWhenTheChainHasStoredTheConfigurationAndImages)
{
    bool heldAtCompletion = false;
    manager.getCloudDeviceDisposition([&] {
        ++completions;
        // Noted inside the completion, because a look after the wait could not tell whether the
        // configuration was there before the call or came just after it.
        heldAtCompletion = session.deviceModel() != nullptr;
    });
    // No events have been processed yet, so a completion counted here would have been called
    // directly.
    EXPECT_EQ(completions, 0) << "nothing stored and no built-in configuration: it waits";
    ASSERT_TRUE(waitForCompletions(1));
    EXPECT_TRUE(heldAtCompletion);

    EXPECT_EQ(requestedPaths(), QStringList({ ReleasePath, ConfigPath, PackagePath }));
    const QMap<QString, QString> usbParameters { { "model", "4242" }, { "vid", "0x0A12" }, { "pid", "0x00B3" },
        { "type", "0" } };
    EXPECT_EQ(queryOf(server.requests()[1]), usbParameters) << "the configuration request has the same parameters";
    // Hidden entries are listed too, so that a leftover unpacking folder with a leading dot would
    // show.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({ "device.json", "device.png", "service.png" }))
        << "the package is not kept";
    EXPECT_TRUE(QDir(temporaries).isEmpty());
    EXPECT_EQ(session.deviceModel()->driverSetting.displayName, "Cloud Mouse");
    EXPECT_EQ(session.deviceConfig().value("driverSetting").toMap().value("edition"), "carried as it is");
    EXPECT_EQ(configs.getDisplayName(), "Cloud Mouse") << "the cloud configuration wins";
    EXPECT_EQ(session.mouseInfoItem()->devieType, 6) << "the audio input mode follows the cloud identification";
    EXPECT_FALSE(manager.getDeviceImageCode().isEmpty());
    // The configurations hand out the same picture as the manager, which shows that the downloaded
    // image has reached them as well.
    EXPECT_EQ(configs.getDeviceImageBase64Str(), manager.getDeviceImageCode());

    // The next connection of the model, in a new run, completes at once from the stored copy.
    NextRun next(*this);
    int nextCompletions = 0;
    next.manager.getCloudDeviceDisposition([&] { ++nextCompletions; });
    // Checked before any events run: the completion was called from within the call itself.
    EXPECT_EQ(nextCompletions, 1);
    ASSERT_TRUE(next.session.deviceModel());
    EXPECT_EQ(next.session.deviceModel()->driverSetting.displayName, "Cloud Mouse");
    // Three requests from the first run and three more from this one.
    ASSERT_TRUE(server.waitForRequests(6)) << "the chain refreshes the copy behind";
    // Leaves time for the end of the refresh, where a second call would show up.
    testsupport::processEventsFor(200);
    EXPECT_EQ(nextCompletions, 1) << "the refresh calls no completion";
}

TEST_F(CloudFileManagerTest, ABuiltInModelCompletesAtOnceAndTheCloudReplacesItLater)
{
    testsupport::BuiltinConfigTree tree;
    tree.addModel(QStringLiteral("4242.Builtin"), R"({"displayName":{"cn":"内置","en":"Built-in Mouse"}})");
    configs.listFilesAndDirectoriesAt(tree.path());
    ASSERT_TRUE(configs.isLocalFile());

    ask();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(session.deviceModel());
    EXPECT_EQ(configs.getDisplayName(), "Built-in Mouse");
    // The completion has already been called and cannot signal the end of the chain. The picture
    // can, because the package is fetched after the configuration was stored.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QFile::exists(folder() + "/device.png"); }));
    EXPECT_EQ(configs.getDisplayName(), "Cloud Mouse");
    EXPECT_EQ(completions, 1);
}

// Whatever name the server gives the package, it names no file of the model: a good package
// only places its images, a refused one leaves the folder byte for byte as it was, and the
// package itself is gone either way.
TEST_F(CloudFileManagerTest, ThePackagesSuggestedNameNamesNoFileOfTheModel)
{
    // No name in the address either: only the header names the package.
    const QString nameless = QStringLiteral("/files/");
    serveConfiguration(configuration(server.httpsUrl(nameless).toString()));
    server.setReply("GET", nameless,
        { .contentType = "application/zip", .body = testsupport::zipBytes({ { "device.png", png(Qt::red) } }) });
    ask();
    ASSERT_TRUE(waitForCompletions(1));
    // The copy stored by the first chain, kept to show that a package suggested as "device.json"
    // does not end up in its place.
    const std::string storedConfiguration = testsupport::folderSnapshot(folder()).at("device.json");

    const QList<QByteArray> suggestedNames { "device.json", "device.png", "service.png", "../x", "..", "",
        "package.zip", ".unpacking-x" };
    // The refused packages come first, while the folder still holds the picture from the first
    // download; the good ones then replace it one after another.
    for (const bool refused : { true, false }) {
        for (const QByteArray &suggested : suggestedNames) {
            SCOPED_TRACE(
                std::string(refused ? "refused" : "good") + " package named \"" + suggested.toStdString() + "\"");
            // Each package brings a picture of its own, so that each case shows whether it landed.
            const QByteArray picture = "device picture of the package named " + suggested;
            QList<testsupport::ZipEntry> entries { { "device.png", picture } };
            // One entry that points outside the model's folder gets the whole package refused, so
            // the valid device.png beside it must not land either.
            if (refused)
                entries.append({ "../escape.png", picture });
            server.setReply("GET", nameless,
                { .contentType = "application/zip",
                    .body = testsupport::zipBytes(entries),
                    .headers = { { "Content-Disposition", "attachment; filename=\"" + suggested + "\"" } } });
            // Taken before the call, so that for a refused package it is exactly the state that
            // has to survive.
            auto expected = testsupport::folderSnapshot(folder());
            if (!refused)
                expected["device.png"] = picture.toStdString();
            // The temporary folder is also empty before the download begins, so emptiness proves
            // removal only once the request count has gone up.
            const int downloads = server.requestsFor(nameless);
            ask();
            // The stored copy answers at once; the package's temporary folder is there from
            // before its request until the package was unpacked.
            ASSERT_TRUE(testsupport::processEventsUntil([&] {
                return server.requestsFor(nameless) > downloads && QDir(temporaries).isEmpty();
            })) << "the package is removed after unpacking";
            EXPECT_EQ(testsupport::folderSnapshot(folder()), expected);
            EXPECT_EQ(testsupport::folderSnapshot(folder()).at("device.json"), storedConfiguration);
        }
    }
    // Unpacked into Download/4242, the entry "../escape.png" would land here, one level up.
    EXPECT_FALSE(QFile::exists(documents + "/Download/escape.png"));

    // The next start reads the stored configuration.
    NextRun next(*this);
    EXPECT_TRUE(next.manager.checkLocalCloudConfig());
    ASSERT_TRUE(next.session.deviceModel());
    EXPECT_EQ(next.session.deviceModel()->driverSetting.displayName, "Cloud Mouse");
}

TEST_F(CloudFileManagerTest, EachWayTheChainEndsCallsTheWaitingCompletionOnce)
{
    // Each case replaces one reply of a chain that otherwise succeeds. The fields requested and
    // configurationHeld then state how far the chain gets and whether the configuration remains in
    // the session.
    struct Case {
        const char *name;
        std::function<void()> serve;
        QStringList requested;
        bool configurationHeld;
    };
    // Same server and path as the good package, only without TLS; the missing package request then
    // shows that the address is turned down before anything is sent.
    const QString http = server.url(PackagePath).toString();
    const std::vector<Case> cases {
        { "not released", [&] { serveRelease(R"({"resp_code":"0","datas":0})"); }, { ReleasePath }, false },
        { "release answered with an error code", [&] { serveRelease(R"({"resp_code":"1","datas":1})"); },
            { ReleasePath }, false },
        { "release request fails", [&] { server.setReply("GET", ReleasePath, { .status = 500, .body = "{}" }); },
            { ReleasePath }, false },
        { "configuration answered with an error code",
            [&] { serveConfigurationReply(R"({"resp_code":"7","resp_msg":"no such model"})"); },
            { ReleasePath, ConfigPath }, false },
        { "configuration request fails", [&] { server.setReply("GET", ConfigPath, { .status = 500, .body = "{}" }); },
            { ReleasePath, ConfigPath }, false },
        { "\"datas\" without \"data\"", [&] { serveConfigurationReply(R"({"resp_code":"0","datas":{}})"); },
            { ReleasePath, ConfigPath }, false },
        { "no image package", [&] { serveConfiguration(configuration({})); }, { ReleasePath, ConfigPath }, true },
        { "a package address that is not https", [&] { serveConfiguration(configuration(http)); },
            { ReleasePath, ConfigPath }, true },
        { "the package is missing",
            [&] { server.setReply("GET", PackagePath, { .status = 404, .contentType = "text/plain" }); },
            { ReleasePath, ConfigPath, PackagePath }, true },
        { "the package is no archive", [&] { servePackage("not a zip archive"); },
            { ReleasePath, ConfigPath, PackagePath }, true },
        { "the package is larger than a download may be", [&] { servePackage(QByteArray(200001, 'z')); },
            { ReleasePath, ConfigPath, PackagePath }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts all three replies back to the good ones, since the override of the case before
        // would otherwise stay in force.
        serveReleasedModel();
        c.serve();
        // Without a stored copy the completion has to wait for the chain; with one it would be
        // called at once and the case would prove nothing about how the chain ends.
        QDir(folder()).removeRecursively();
        const size_t before = server.requests().size();
        const int completed = completions;
        // Drops what an earlier case left in the session, so that the check below speaks for this
        // case alone.
        session.setDeviceModel(nullptr);
        ask();
        ASSERT_TRUE(waitForCompletions(completed + 1));
        // The wait ends with the first completion; this extra time lets a second one show itself.
        testsupport::processEventsFor(100);
        EXPECT_EQ(completions, completed + 1);
        QStringList paths = requestedPaths().mid(qsizetype(before));
        EXPECT_EQ(paths, c.requested);
        // A failure in the package step costs only the images: the configuration was taken over
        // before it and stays held.
        EXPECT_EQ(session.deviceModel() != nullptr, c.configurationHeld);
        EXPECT_FALSE(QFile::exists(folder() + "/device.png"));
        EXPECT_TRUE(QDir(temporaries).isEmpty()) << "no package is left behind";
    }
}

TEST_F(CloudFileManagerTest, EveryWaitingCompletionIsCalledOnceWhenAChainEnds)
{
    // The delay keeps the first call's chain open while the second call comes in.
    server.setReply("GET", ReleasePath, { .body = R"({"resp_code":"0","datas":0})", .delayMs = 200 });
    int first = 0;
    int second = 0;
    manager.getCloudDeviceDisposition([&] { ++first; });
    manager.getCloudDeviceDisposition([&] { ++second; });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return first > 0 && second > 0; }));
    // Both calls send their own release request, so the server sees two even though the first
    // chain was overtaken.
    ASSERT_TRUE(server.waitForRequests(2));
    // Longer than the 200 ms delay, so a late reply has time to call a completion a second time.
    testsupport::processEventsFor(300);
    EXPECT_EQ(first, 1) << "the replaced completion is not lost";
    EXPECT_EQ(second, 1);
}

TEST_F(CloudFileManagerTest, AMouseOfAnotherModelDropsTheHeldConfiguration)
{
    ask();
    ASSERT_TRUE(waitForCompletions(1));
    ASSERT_TRUE(session.deviceModel());
    ASSERT_EQ(session.mouseInfoItem()->devieType, 6);

    // Model 4243 gets no configuration from the server either, so nothing can replace the dropped
    // one while the checks run.
    serveRelease(R"({"resp_code":"0","datas":0})");
    connectUsbMouse(Model + 1);
    // The new mouse item does not inherit the 6, so it is set by hand; the 1 expected below then
    // proves that the mode was worked out again.
    session.mouseInfoItem()->devieType = 6;
    ask();
    // Checked before events run, so the old configuration must be gone by the time the call
    // returns, not when the chain ends.
    EXPECT_FALSE(session.deviceModel()) << "model 4243 has no configuration of its own yet";
    EXPECT_TRUE(session.deviceConfig().isEmpty());
    EXPECT_EQ(session.mouseInfoItem()->devieType, 1) << "the audio mode no longer follows model 4242's entries";
    EXPECT_NE(configs.getDisplayName(), "Cloud Mouse");
    ASSERT_TRUE(waitForCompletions(2));
    EXPECT_EQ(queryOf(server.requests().back()).value("model"), "4243");

    // Back to the first model: its stored copy is held again at once.
    connectUsbMouse(Model);
    ask();
    // The server still answers "not released", yet the third completion comes within the call,
    // from the folder of model 4242.
    EXPECT_EQ(completions, 3);
    ASSERT_TRUE(session.deviceModel());
    EXPECT_EQ(session.deviceModel()->driverSetting.displayName, "Cloud Mouse");
}

TEST_F(CloudFileManagerTest, AStoredCopyThatIsNoJsonStillCompletesAtOnce)
{
    // The folder is made by hand because no chain has run yet that would have created it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile file(folder() + "/device.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ broken");
    file.close();

    ask();
    // It is the presence of the stored file that decides against waiting, not whether it can be
    // read; the completion therefore runs with no configuration held.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(session.deviceModel());
    // The picture arrives after the configuration has been stored, so once it exists the broken
    // file has been replaced.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QFile::exists(folder() + "/device.png"); }));
    EXPECT_TRUE(QJsonDocument::fromJson(contentsOf(folder() + "/device.json")).isObject())
        << "the chain replaced the broken copy";
}

TEST_F(CloudFileManagerTest, AFullDiskKeepsTheStoredCopyAndSaysWhy)
{
    // Needs a small file system that can be filled up; where none can be set up, the test is
    // skipped with the reason.
    testsupport::FullFileSystem disk;
    if (disk.unavailable())
        GTEST_SKIP() << qPrintable(*disk.unavailable());
    documents = disk.path();
    // The manager was built long before, so this works only because the documents folder is looked
    // up for each use. TearDown puts back the value saved in SetUp.
    qputenv("DESKLOOM_DOCUMENTS_DIR", documents.toUtf8());
    ask();
    // One good run while there is still room, to have a stored copy that the failing write could
    // damage.
    ASSERT_TRUE(waitForCompletions(1));
    const QString path = folder() + "/device.json";
    const QByteArray stored = contentsOf(path);
    ASSERT_TRUE(QJsonDocument::fromJson(stored).isObject());

    disk.fill();
    QJsonObject changed = configuration(server.httpsUrl(PackagePath).toString());
    // A different display name makes the new configuration differ from the stored one, so an
    // overwrite could not go unnoticed.
    changed["driverSetting"] = QJsonObject { { "displayName", "Changed Mouse" } };
    serveConfiguration(changed);
    // Capturing starts before the call so that no line of it is missed.
    testsupport::StdoutCapture log;
    ask();
    // Waits only for the beginning of the message, so that a different ending is reported by the
    // check below together with the log text.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return log.text().contains("JSON 文件写入"); }));

    EXPECT_TRUE(log.text().contains("JSON 文件写入失败")) << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Cannot write %1: No space left on device").arg(path)));
    EXPECT_EQ(contentsOf(path), stored);
    // A temporary file written beside the target would carry its name plus a suffix, hence the dot
    // after "device.json".
    EXPECT_FALSE(QDir(folder()).entryList(QDir::Files).join(',').contains("device.json."))
        << "no temporary file is left";
}

TEST_F(CloudFileManagerTest, ImagesAreReadByPlainFileNameFromTheTopOfTheModelFolder)
{
    // One entry for each rule: a suffix in capitals, a picture in a subfolder and a file that is
    // no picture all have to stay out of the list, which leaves device.png.
    servePackage(testsupport::zipBytes({ { "device.png", png(Qt::red) }, { "LOGO.PNG", png(Qt::blue) },
        { "icons/key.png", png(Qt::green) }, { "notes.txt", "text" } }));
    ask();
    ASSERT_TRUE(waitForCompletions(1));

    QStringList names = manager.getAllImageNames();
    names.sort();
    EXPECT_EQ(names, QStringList({ "device.png" })) << "case-sensitive, top level only";
    EXPECT_FALSE(manager.getImageCodeWith("device.png").isEmpty());
    // "../4242/device.png" leads to a picture that does exist, but it is a path and not a plain
    // name, so it yields nothing, as do the parent folder and the empty name.
    for (const QString &name : { QStringLiteral("missing.png"), QStringLiteral("icons/key.png"),
             QStringLiteral("../4242/device.png"), QStringLiteral(".."), QString() }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(manager.getImageCodeWith(name), QString());
    }
    // This package brought no service.png, so its code is empty and no other picture stands in for
    // it.
    EXPECT_TRUE(manager.getServiceImageCode().isEmpty());

    // A model that was never fetched has no folder to list.
    connectUsbMouse(Model + 7);
    EXPECT_TRUE(manager.getAllImageNames().isEmpty());
}

TEST_F(CloudFileManagerTest, UnzipReportsFailure)
{
    EXPECT_FALSE(manager.unzipFileAtPath(documents + "/missing.zip"));
    // Both archives lie directly in the documents folder, apart from the model's own folder, so
    // that the place of the unpacked file below tells where the contents go.
    const QString bad = documents + "/bad.zip";
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a zip archive");
    file.close();
    EXPECT_FALSE(manager.unzipFileAtPath(bad));
    const QString good = documents + "/good.zip";
    ASSERT_TRUE(testsupport::writeZip(good, { { "tab.png", png(Qt::red) } }));
    EXPECT_TRUE(manager.unzipFileAtPath(good));
    // The contents go to the folder of the connected model, Download/4242, and not next to the
    // archive; the folder did not exist before, as no chain has run in this test.
    EXPECT_TRUE(QFile::exists(folder() + "/tab.png"));
}

} // namespace
