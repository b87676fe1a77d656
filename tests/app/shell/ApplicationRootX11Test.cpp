/*
 * Runs the application's root on a real X server, where key presses, a drag or a page's requests
 * go in and windows or answers come out. The fixture puts the X11 input watcher among otherwise
 * fake services, then builds the root over them. A test calls the delegate's start-up steps it
 * needs, acts as a user or a page would, and runs the event loop until the effect shows or a time
 * limit passes. The services are complete before the root is built and outlive it.
 */
#include "app/shell/ApplicationRoot.h"
#include "home/bridge/HomeContentView.h"
#include "home/web/HomeBasePage.h"
#include "home/web/HomeBaseWebView.h"
#include "home/window/HomeWindowController.h"
#include "home/window/WebPageContainers.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakePermissions.h"
#include "platform/linux/X11GlobalInput.h"
#include "platform/linux/X11KeySynth.h"
#include "tests/home/web/WebViewHarness.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/SessionInputWitness.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11KeyRecorder.h"
#include "translate/selection/TranslateWindow.h"
#include "translate/selection/TranslateWindowController.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::processEventsUntil;

// The application's root on the test's X server, watching the session's real input; the
// rest of the desktop is fake. Each test runs the start-up steps it needs on the root's
// own delegate.
class ApplicationRootOnX11 : public ::testing::Test
{
protected:
    // The real input watcher has to be in place before the root is built from the services. If the
    // platform check fails, the root stays empty and the test body does not run.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        platform.globalInput = std::make_unique<platform::X11GlobalInput>(false);
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        root.emplace(platform,
            ApplicationRoot::Paths { folder + QStringLiteral("/UserDefaults.json"),
                folder + QStringLiteral("/database.sqlite"), ApplicationRoot::standardPaths().resources,
                folder + QStringLiteral("/Documents") });
    }

    void TearDown() override { root.reset(); }

    // The cast holds because SetUp replaces the global input only and leaves the fake permissions
    // where they were.
    platform::FakePermissions &permissions() { return static_cast<platform::FakePermissions &>(*platform.permissions); }

    // The page of the main window's no-device container, once its kit has loaded.
    QWebEnginePage *noDevicePage()
    {
        // The main window's controller has to exist before homeWc() is used for the way down to
        // the page.
        root->delegate().initWindowController();
        auto &container = dynamic_cast<WebPageContainer &>(root->delegate().homeWc()->homeVc().deviceView());
        QWebEnginePage *page = &container.contentView().webView().homePage();
        // The page loads asynchronously, so it is asked again and again for its Kit object, for up
        // to 30 seconds. A page that never gets there gives null, which the caller must check.
        const bool loaded = processEventsUntil(
            [page] { return testsupport::runScript(*page, QStringLiteral("typeof Kit === 'object'"), 1000).toBool(); },
            30000);
        return loaded ? page : nullptr;
    }

    // Declared before the root, so that it is destroyed after it.
    platform::Services platform = platform::makeFakeServices();
    std::optional<ApplicationRoot> root;
};

TEST_F(ApplicationRootOnX11, TheShippedNoDevicePageGetsAnswersFromTheRootsCoreAndOperationRequests)
{
    // Set before the page asks, since row 7 of the status list is expected to carry this answer.
    permissions().answers[platform::Permission::Accessibility] = false;
    QWebEnginePage *page = noDevicePage();
    ASSERT_NE(page, nullptr);

    // The script cannot hand back a promise's later value, so the answers are parked in
    // window.__asked and fetched once they are there. Promise.all keeps the order of the requests:
    // envelope 0 is the device's, envelope 1 the operation's. If either request is rejected,
    // nothing is parked and the wait below fails.
    testsupport::runScript(*page,
        QStringLiteral("Promise.all([Kit.request('device/checkDeStatus'), Kit.request('operation/checkStatusList')])"
                       ".then(function (v) { window.__asked = JSON.stringify(v); })"));
    ASSERT_TRUE(processEventsUntil(
        [page] { return testsupport::runScript(*page, QStringLiteral("!!window.__asked")).toBool(); }));
    const QJsonArray envelopes
        = QJsonDocument::fromJson(testsupport::runScript(*page, QStringLiteral("window.__asked")).toString().toUtf8())
              .array();
    ASSERT_EQ(envelopes.size(), 2);

    // QJsonDocument holds only an array or an object, so a single value is wrapped in an array to
    // be printed. Objects keep their keys sorted, so the order in which the expected ones are
    // written does not matter.
    const auto text = [](const QJsonValue &value) {
        return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_EQ(text(envelopes[0]),
        text(QJsonObject { { "message", QStringLiteral("获取成功") }, { "code", 0 }, { "data", QJsonObject() },
            { "request", "device/checkDeStatus" } }));
    const QJsonArray rows = envelopes[1].toObject().value("data").toArray();
    ASSERT_EQ(rows.size(), 12) << text(envelopes[1]);
    EXPECT_EQ(text(rows[0].toObject().value("item")),
        text(QStringLiteral("程序路径: ") + QCoreApplication::applicationDirPath()));
    EXPECT_EQ(text(rows[7].toObject().value("item")), text(QStringLiteral("辅助功能权限未开启")))
        << "the desktop's answer, as the root's permissions have it";
}

// The user, in another application, presses Control+Q: the root's capture opens, and the
// application being typed into never sees the Q.
TEST_F(ApplicationRootOnX11, ControlQInAnotherApplicationOpensTheRootsCapture)
{
    testsupport::X11KeyRecorder focused;
    ASSERT_TRUE(focused.isOpen());
    platform::X11KeySynth keyboard { QStringLiteral("xcb") };
    ASSERT_TRUE(keyboard.isAvailable()) << "needs XTEST";
    root->delegate().keyboardEnentAndCheckSystemAuthorize();
    focused.focus();
    // Drops what the recorder has gathered so far, so that the count below covers the typed keys
    // alone.
    focused.takeEvents();
    const ScreenRegionSelector &capture = ScreenRegionSelector::sharedScreenRegionSelector();

    // Four events are posted and two should arrive: Control's press and release pass through, Q's
    // press and release are held back.
    keyboard.post({ { "Control_L", true }, { "q", true }, { "q", false }, { "Control_L", false } });
    EXPECT_TRUE(processEventsUntil([&capture] { return capture.isShowing(); }, 3000));
    // A leaked Q could arrive after the capture shows, so late events get time to be recorded
    // before they are counted.
    testsupport::processEventsFor(150);
    const QList<testsupport::X11KeyRecorder::KeyEvent> reached = focused.takeEvents();
    ASSERT_EQ(reached.size(), 2) << qPrintable(testsupport::describe(reached));
    EXPECT_EQ(reached[0].key, QStringLiteral("Control_L"));
    EXPECT_EQ(reached[1].key, QStringLiteral("Control_L"));

    // The capture may hold the keyboard; Escape is typed where the user was.
    focused.focus();
    keyboard.post({ { "Escape", true }, { "Escape", false } });
    EXPECT_TRUE(processEventsUntil([&capture] { return !capture.isShowing(); }, 3000));
}

// Once the pages switch selection translation on, a drag that selects text in another
// program brings the root's translate icon, with that text, through the main window's
// selection monitor.
TEST_F(ApplicationRootOnX11, AfterThePagesSwitchSelectionTranslationOnADragOffersTheRootsTranslateIcon)
{
    testsupport::X11Pointer pointer;
    ASSERT_TRUE(pointer.isOpen());
    pointer.moveTo({ 1500, 900 });
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(1);
    root->delegate().initWindowController();
    SelectionMonitor &monitor = root->delegate().homeWc()->selectionMonitor();
    ASSERT_FALSE(monitor.isMonitoring()) << "selection translation starts off";

    ApplicationManager::sharedApplicationManager().getCustomPortContentWith(
        QStringLiteral("device/setDeviceSetting?getword_enable=1"));
    EXPECT_TRUE(monitor.isMonitoring());

    // Below the main window, which takes the middle of the screen.
    QProcess other;
    other.start(QStringLiteral(DESKLOOM_SELECTABLE_TEXT_WINDOW), { "200", "960", "Hello world" });
    ASSERT_TRUE(other.waitForReadyRead(10000)) << qPrintable(other.readAllStandardError());
    // The other program prints four fields once it is up; the second and third are the text's left
    // and right x, the fourth its y.
    const QList<QByteArray> shown = other.readLine().trimmed().split(' ');
    ASSERT_EQ(shown.size(), 4);
    const QPoint textLeft(shown[1].toInt(), shown[3].toInt());
    // The drag ends 20 pixels past the text so that the last letter is selected too. With fields 1
    // to 3 as 210, 290 and 980, it runs from (210, 980) to (310, 980).
    const QPoint textEnd(shown[2].toInt() + 20, shown[3].toInt());
    pointer.moveTo(textLeft);
    testsupport::processEventsFor(150);
    // The monitor notes the press before the selection changes, as with a user's drag.
    const testsupport::SessionInputWitness session { *platform.globalInput, platform::GlobalInput::Buttons };
    pointer.press(textLeft);
    ASSERT_TRUE(session.waitForCount(platform::InputEventType::ButtonDown, 1));
    pointer.moveHeldAndRelease(textLeft, textEnd, 12);

    const TranslateWindowController &controller = TranslateWindowController::shared();
    // The window pointer may still be null while waiting, so it is tested before its visibility.
    EXPECT_TRUE(
        processEventsUntil([&controller] { return controller.window() && controller.window()->isVisible(); }, 4000));
    EXPECT_EQ(controller.contentText(), QStringLiteral("Hello world"));
    // The other program is given the end of its input and 3 seconds to leave before it is killed.
    // When an assertion above returns early, QProcess's destructor ends it instead.
    other.closeWriteChannel();
    if (!other.waitForFinished(3000))
        other.kill();
}

} // namespace
