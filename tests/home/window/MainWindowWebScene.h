/*
 * Builds a whole main window over real web pages so that a test can judge it by the pixels it
 * paints. start() must succeed first: it points the shared request manager at the local server,
 * prepares the replies, writes the tab configuration and only then builds the bridge, the page
 * containers and the window. From there setMouse() changes the session and posts a refresh, and
 * paints() turns the event loop until the wanted colour appears. The shared base address is put
 * back on destruction.
 */
#pragma once

#include "base/net/RVHttpRequestManager.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "device/config/CloudConfigurationRefresh.h"
#include "device/config/MKeyManager.h"
#include "home/bridge/ApplicationManager.h"
#include "home/bridge/BridgeRouter.h"
#include "home/ports/PageFileChooser.h"
#include "home/window/HomeWindowController.h"
#include "home/window/WebPageContainers.h"
#include "tests/home/web/WebScene.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/home/window/HomeViewNeighbours.h"
#include "tests/home/window/QuietSelectionMonitor.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testsupport
{

class PagesWithoutChooser : public PageFileChooser
{
public:
    void chooseItem(std::function<void(const QString &)>) override { }
};

// Calls done before returning, so whatever waits for the cloud's answer goes on within the same
// call and no network is needed.
struct CloudWithoutConfiguration : CloudConfigurationRefresh {
    void getCloudDeviceDisposition(std::function<void()> done) override { done(); }
};

inline QByteArray colourPage(const char *colour)
{
    return QByteArray("<html><body style='margin:0;height:100vh;background:") + colour + "'></body></html>";
}

// The main window as the application builds it, with web pages served on 127.0.0.1 and
// the maker's token request answered there too.
class MainWindowWebScene
{
public:
    // False when the local server cannot listen.
    bool start()
    {
        if (!server.listen())
            return false;
        savedBase = RVHttpRequestManager::sharedRVHttpRequestManager().baseUrl();
        // The request manager is shared by the whole process, so its old address is saved one line
        // above, before this overwrites it. The server must already be listening for url() to give
        // a usable address.
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(server.url("/api").toString());
        server.setReply("POST", QStringLiteral("/api/api-product/device/checkDevice"),
            { .body = R"({"resp_code":"0","datas":"tok-1"})" });
        server.setReply("GET", "/tabA", { .contentType = "text/html", .body = colourPage("#1e90ff") });
        server.setReply("GET", "/tabB", { .contentType = "text/html", .body = colourPage("#ff8c00") });
        server.setReply("GET", "/tabC", { .contentType = "text/html", .body = colourPage("#32cd32") });
        // Each tab has its own plain colour, so one pixel tells which page is shown. The third is
        // marked hidden but still gets a container: the settings link test counts four, these
        // three and the device tab.
        const QJsonArray tabs {
            QJsonObject { { "tabName", "tab_a" }, { "url", server.url("/tabA").toString() } },
            QJsonObject { { "tabName", "tab_b" }, { "url", server.url("/tabB").toString() } },
            QJsonObject { { "tabName", "tab_c" }, { "url", server.url("/tabC").toString() }, { "hidden", 1 } },
        };
        tree.addModel(QStringLiteral("07.Seven"), QJsonDocument(QJsonObject { { "devTab", tabs } }).toJson());
        manager = std::make_unique<ApplicationManager>(ApplicationManager::Neighbours {
            .router = router, .language = scene.language, .keys = keys, .fileChooser = chooser });
        containers = std::make_unique<WebPageContainers>(HomeContentView::Neighbours {
            .web = context, .bridge = *manager, .notifications = notifications, .session = session });
        // Has to be set before neighbours() is called for the controller, and the containers in
        // turn need the manager built above them.
        home.pageMaker = containers.get();
        controller = std::make_unique<HomeWindowController>(home.neighbours());
        controller->showWindow();
        return true;
    }

    ~MainWindowWebScene()
    {
        // The window goes first, while the request manager still points at the local server and
        // all the members it was built over are alive.
        controller.reset();
        RVHttpRequestManager::sharedRVHttpRequestManager().setBaseUrl(savedBase);
    }

    void setMouse(const QString &serialNumber)
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceNum = 7;
        mouse->sn = serialNumber;
        mouse->deviceConnectionMode = 1;
        // The session is changed before the post, so listeners to the refresh find the new mouse.
        // The post goes to the default centre, not to this scene's own notifications member. An
        // empty serial number brings back the no-device page.
        session.setMouseInfoItem(mouse);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::RefreshView));
    }

    // The colour in the middle of the page area, as the window paints it.
    QColor pageColour() const
    {
        QWidget *window = controller->window();
        const QPoint middle(window->width() / 2, HomeViewController::PageAreaTop + 100);
        return window->grab().toImage().pixelColor(middle);
    }

    bool paints(const QColor &colour) const
    {
        // Every poll grabs the window afresh and compares exactly, so a near shade does not pass.
        // It gives up after 20 seconds and returns false.
        return testsupport::processEventsUntil([&] { return pageColour() == colour; }, 20000);
    }

    // Members are built from top to bottom and destroyed in reverse, so the order matters: home is
    // built from cloud, session, selection and tree, and keys and context from scene. New members
    // belong below whatever they are built from.
    testsupport::HttpTestServer server;
    QString savedBase;
    testsupport::WebScene scene;
    testsupport::BuiltinConfigTree tree;
    RVUserInfoData session;
    CloudWithoutConfiguration cloud;
    testsupport::QuietSelectionMonitor selection;
    testsupport::HomeViewNeighbours home { cloud, session, selection.dependencies(), tree.path() };
    NotificationCenter notifications;
    BridgeRouter router;
    MKeyManager keys { scene.defaults, scene.config };
    PagesWithoutChooser chooser;
    std::unique_ptr<ApplicationManager> manager;
    HomeWebContext context = scene.webContext(testsupport::WebViewHarness::profile());
    std::unique_ptr<WebPageContainers> containers;
    std::unique_ptr<HomeWindowController> controller;
};

} // namespace testsupport
