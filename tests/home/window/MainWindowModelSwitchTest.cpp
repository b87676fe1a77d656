#include "base/net/RVHttpRequestManager.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/ble/BleServiceUuid.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/CloudFileManager.h"
#include "home/window/HomeWindowController.h"
#include "home/window/TagButton.h"
#include "platform/PlatformServices.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/device/usb/UsbLinkHarness.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{

// The two models of the report fixtures as a "Pavex.AI" mouse tells them.
const qint64 Alpha = 265;
const qint64 Beta = 9481;
const QString AlphaInterface = QStringLiteral("/dev/hidraw-alpha");
const QString BetaInterface = QStringLiteral("/dev/hidraw-beta");

struct NoBleUuid : BleServiceUuid {
    const QString &uuid() const override { return none; }
    QString none;
};

// A tab title and the page its button must show: an address path, or "device" for the
// device home page.
using TabPage = std::pair<QString, QString>;

// The main window over the USB link on fake HID interfaces, the report parser, the
// configurations and the cloud files as the application wires them, on a documents folder
// of the test's own. The maker's API on a local server gives the token and releases no
// model, so a cloud configuration comes only from a copy stored by an earlier run.
class MainWindowModelSwitch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        savedDocuments = qgetenv("DESKLOOM_DOCUMENTS_DIR");
        qputenv("DESKLOOM_DOCUMENTS_DIR", testsupport::makeTemporaryFolder(QStringLiteral("documents")).toUtf8());
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(server.url("/api").toString());
        server.setReply("POST", QStringLiteral("/api/api-product/device/checkDevice"),
            { .body = R"({"resp_code":"0","datas":"tok"})" });
        server.setReply("GET", QStringLiteral("/api/api-product/customerProduct/productReleaseStatus"),
            { .body = R"({"resp_code":"0","datas":0})" });

        tree.addModel(QStringLiteral("265.Alpha"), builtIn("Alpha", { "alpha_one" }));
        tree.addModel(QStringLiteral("9481.Beta"), builtIn("Beta", { "beta_one", "beta_two" }));
        usb.start();
        // Heard before the main window, as any observer of the mouse's arrival may be.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(NotificationName::RefreshView), &announcements, [this](const QVariant &) {
                const auto cloud = session.deviceModel();
                heldWhenAnnounced << (cloud ? cloud->driverSetting.displayName : QStringLiteral("none"));
            });
        controller.emplace(home.neighbours());
        controller->showWindow();
    }

    void TearDown() override
    {
        controller.reset();
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase);
        qputenv("DESKLOOM_DOCUMENTS_DIR", savedDocuments);
    }

    // A tab named by its code on the local server, at "/<code>".
    QJsonObject tab(const char *code) const
    {
        return { { "tabName", code }, { "url", server.url(QStringLiteral("/") + QLatin1String(code)).toString() } };
    }

    QByteArray builtIn(const char *name, std::initializer_list<const char *> codes) const
    {
        QJsonArray tabs;
        for (const char *code : codes)
            tabs << tab(code);
        return QJsonDocument(QJsonObject { { "displayName", QJsonObject { { "en", name } } }, { "devTab", tabs } })
            .toJson();
    }

    QJsonObject hiddenTab(const char *code) const
    {
        QJsonObject hidden = tab(code);
        hidden.insert(QStringLiteral("hidden"), QStringLiteral("1"));
        return hidden;
    }

    // The copy of a cloud configuration that an earlier run stored for the model.
    void storeCloudCopy(qint64 model, const char *name, std::initializer_list<const char *> codes) const
    {
        QJsonArray tabs;
        for (const char *code : codes)
            tabs << tab(code);
        storeCloudCopy(model, name, tabs);
    }

    void storeCloudCopy(qint64 model, const char *name, const QJsonArray &tabs) const
    {
        const QJsonObject config { { "driverSetting", QJsonObject { { "displayName", name } } },
            { "deviceTabs", tabs } };
        const QString folder = CloudFileManager::modelFolder(model);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/device.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(config).toJson());
    }

    // The mouse's interface attaches and the mouse answers with its device information.
    void plug(const QString &interface, const char *informationReport)
    {
        hid.attach(testsupport::hidInterface(interface, 0xFF02));
        ASSERT_TRUE(hid.sendInputReport(interface, testsupport::reportFixture(QLatin1String(informationReport))));
    }

    // Models that only the cloud configures: no built-in folder in the tree.
    void forgetBuiltInModels() const
    {
        for (const QString &folder : { QStringLiteral("265.Alpha"), QStringLiteral("9481.Beta") })
            ASSERT_TRUE(QDir(tree.path() + QLatin1Char('/') + folder).removeRecursively());
    }

    bool pagesBuilt()
    {
        return testsupport::processEventsUntil([this] { return !view().webViewList().isEmpty(); });
    }

    HomeViewController &view() { return controller->homeVc(); }

    // Where the window's pictures are kept for a look.
    static QString artifacts()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts/main-window");
        QDir().mkpath(folder);
        return folder;
    }

    // The strip's buttons from left to right.
    QList<TagButton *> buttons()
    {
        QList<TagButton *> row = view().topBarView().contentView()->findChildren<TagButton *>();
        std::sort(row.begin(), row.end(), [](const TagButton *a, const TagButton *b) { return a->x() < b->x(); });
        return row;
    }

    QString shownPage() const
    {
        const PageContainer *shown = controller->homeVc().shownContainer();
        if (!shown)
            return QStringLiteral("nothing");
        return shown->pageUrl().isLocalFile() ? QStringLiteral("device") : shown->pageUrl().path();
    }

    // The strip holds a button per tab, in order, titled as the tab; each shows its tab's
    // page and makes its tab the chosen one.
    void expectStrip(const QList<TabPage> &expected)
    {
        const QList<TagButton *> row = buttons();
        QStringList titles;
        QList<int> tags;
        for (const TagButton *button : row) {
            titles << button->text().trimmed();
            tags << button->tag();
        }
        QStringList expectedTitles;
        QList<int> expectedTags;
        for (const TabPage &each : expected) {
            expectedTags << HomePageMenuView::FirstTag + int(expectedTitles.size());
            expectedTitles << each.first;
        }
        ASSERT_EQ(
            titles.join(QStringLiteral(" | ")).toStdString(), expectedTitles.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(tags, expectedTags);
        ASSERT_EQ(view().webViewList().size(), expected.size());
        // From the last: pressing the highlighted first button would change nothing.
        for (qsizetype i = row.size() - 1; i >= 0; --i) {
            SCOPED_TRACE(qPrintable(expected[i].first));
            row[i]->click();
            EXPECT_EQ(shownPage(), expected[i].second);
            ASSERT_TRUE(home.config.tabModel());
            EXPECT_EQ(home.config.tabModel()->tabCode, expected[i].first);
        }
    }

    testsupport::HttpTestServer server;
    QByteArray savedDocuments;
    QString savedBase;
    testsupport::BuiltinConfigTree tree;
    RVUserInfoData session;
    platform::FakeHidBackend hid;
    QList<QJsonObject> pidList { testsupport::identification(QStringLiteral("0xABC8"), QStringLiteral("0xC109")) };
    testsupport::NullParserNeighbours nulls;
    ConnectionDataManager parser { nulls.around(session, &usb) };
    UsbManager usb { { .backend = hid, .parser = parser, .session = session, .pidList = pidList } };
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home { cloudFiles, session, selection.dependencies(), tree.path() };
    NoBleUuid noBle;
    CloudFileManager cloudFiles { { .session = session,
        .configs = home.config,
        .parser = parser,
        .usbLink = usb,
        .bleLink = noBle,
        .settings = ServiceSettings::shared(),
        .hardLinks = *platform::services().hardLinks } };
    std::optional<HomeWindowController> controller;
    // The cloud configuration held when each arrival and loss was announced, by its display
    // name.
    QObject announcements;
    QStringList heldWhenAnnounced;
};

// Model A with its cloud tabs, unplugged, then model B in the same run: from the moment B
// is announced A's cloud configuration is gone, and its strip and pages are B's.
TEST_F(MainWindowModelSwitch, AnotherModelAfterOneWithACloudConfigurationGetsItsOwnTabs)
{
    storeCloudCopy(Alpha, "Alpha Cloud", { "cloud_a1", "cloud_a2", "cloud_a3" });
    plug(AlphaInterface, "info_model_265");
    ASSERT_TRUE(pagesBuilt());
    expectStrip({ { "cloud_a1", "/cloud_a1" }, { "cloud_a2", "/cloud_a2" }, { "cloud_a3", "/cloud_a3" },
        { "Alpha Cloud", "device" } });

    hid.remove(AlphaInterface);
    ASSERT_TRUE(view().webViewList().isEmpty());
    heldWhenAnnounced.clear();
    plug(BetaInterface, "info_model_35");
    ASSERT_EQ(session.mouseInfoItem()->deviceNum, Beta);
    EXPECT_EQ(heldWhenAnnounced.join(QStringLiteral(" | ")).toStdString(), "none")
        << "the new mouse is announced with the old model's cloud configuration";
    ASSERT_TRUE(pagesBuilt());

    EXPECT_TRUE(controller->window()->grab().save(artifacts() + QStringLiteral("/model-switch.png")));
    expectStrip({ { "beta_one", "/beta_one" }, { "beta_two", "/beta_two" }, { "Beta", "device" } });
}

// Whichever tab of the old model was chosen, the new model's first visible tab is the one
// highlighted and shown, also when its list starts with a hidden tab.
TEST_F(MainWindowModelSwitch, TheNewModelShowsItsFirstVisibleTabWhenItsListStartsHidden)
{
    storeCloudCopy(Alpha, "Alpha Cloud", { "cloud_a1", "cloud_a2", "cloud_a3" });
    storeCloudCopy(Beta, "Beta Cloud", QJsonArray { hiddenTab("cloud_b0"), tab("cloud_b1"), tab("cloud_b2") });
    const struct {
        const char *chosenBefore;
        int position;
    } cases[] = { { "the old model's last tab", 3 }, { "the old model's first tab", 0 } };
    for (const auto &[chosenBefore, position] : cases) {
        SCOPED_TRACE(chosenBefore);
        plug(AlphaInterface, "info_model_265");
        ASSERT_TRUE(pagesBuilt());
        const QList<TagButton *> old = buttons();
        ASSERT_EQ(old.size(), 4);
        old[1]->click();
        old[position]->click();
        ASSERT_EQ(view().topBarView().currBtn(), old[position]);

        hid.remove(AlphaInterface);
        plug(BetaInterface, "info_model_35");
        ASSERT_TRUE(pagesBuilt());
        const QList<TagButton *> row = buttons();
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row[0]->text().trimmed().toStdString(), "cloud_b1");
        EXPECT_EQ(view().topBarView().highlightedButton(), row[0]);
        EXPECT_EQ(shownPage().toStdString(), "/cloud_b1");
        ASSERT_TRUE(home.config.tabModel());
        EXPECT_EQ(home.config.tabModel()->tabCode.value_or(QString()).toStdString(), "cloud_b1");
        if (position != 0) {
            EXPECT_TRUE(
                controller->window()->grab().save(artifacts() + QStringLiteral("/model-switch-hidden-first.png")));
        }
        hid.remove(BetaInterface);
        ASSERT_TRUE(view().webViewList().isEmpty());
    }
}

// A model seen in an earlier run: its stored cloud copy is read while the mouse's pages are
// made, and its buttons come from that same list, not from the built-in one.
TEST_F(MainWindowModelSwitch, AStoredCloudCopyGivesTheButtonsAndThePages)
{
    storeCloudCopy(Beta, "Beta Cloud", { "cloud_b1", "cloud_b2" });
    plug(BetaInterface, "info_model_35");
    ASSERT_TRUE(pagesBuilt());
    expectStrip({ { "cloud_b1", "/cloud_b1" }, { "cloud_b2", "/cloud_b2" }, { "Beta Cloud", "device" } });
}

// Model A refreshes its stored copy behind its pages while model B, new to this computer,
// waits for its first configuration: A's chain ending builds nothing for B, and B's window
// is built once B's own configuration has come, with B's tabs.
TEST_F(MainWindowModelSwitch, AnotherModelsChainEndingLeavesTheNewModelWaitingForItsOwn)
{
    const QString releasePath = QStringLiteral("/api/api-product/customerProduct/productReleaseStatus");
    const QString configPath = QStringLiteral("/api/api-product/projectSetting/jsonForDeskTop");
    forgetBuiltInModels();
    storeCloudCopy(Alpha, "Alpha Cloud", { "cloud_a1", "cloud_a2" });
    server.setReply("GET", releasePath, { .body = R"({"resp_code":"0","datas":0})", .held = true });
    plug(AlphaInterface, "info_model_265");
    ASSERT_TRUE(pagesBuilt()) << "a stored copy builds the pages at once";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestsFor(releasePath) == 1; }));

    hid.remove(AlphaInterface);
    session.setUserToken({});
    server.setReply("GET", releasePath, { .body = R"({"resp_code":"0","datas":1})" });
    const QJsonObject betaConfig { { "driverSetting", QJsonObject { { "displayName", "Beta Cloud" } } },
        { "deviceTabs", QJsonArray { tab("cloud_b1"), tab("cloud_b2") } } };
    server.setReply("GET", configPath,
        { .body
            = QJsonDocument(QJsonObject { { "resp_code", "0" }, { "datas", QJsonObject { { "data", betaConfig } } } })
                  .toJson(QJsonDocument::Compact),
            .held = true });
    testsupport::StdoutCapture output;
    plug(BetaInterface, "info_model_35");
    ASSERT_EQ(session.mouseInfoItem()->deviceNum, Beta);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return server.requestsFor(configPath) == 1; }));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return session.userToken() == QLatin1String("tok"); }))
        << "B's token has come: only its configuration is awaited";

    server.releaseFirstHeldReply();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return output.text().contains(QStringLiteral("产品不在线")); }))
        << "A's chain ends";
    EXPECT_TRUE(view().webViewList().isEmpty()) << "A's chain built B's window before B's configuration";

    server.releaseHeldReplies();
    ASSERT_TRUE(pagesBuilt());
    ASSERT_TRUE(session.deviceModel());
    EXPECT_EQ(session.deviceModel()->driverSetting.displayName, "Beta Cloud");
    expectStrip({ { "cloud_b1", "/cloud_b1" }, { "cloud_b2", "/cloud_b2" }, { "Beta Cloud", "device" } });
}

} // namespace
