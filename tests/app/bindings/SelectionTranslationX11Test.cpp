/*
 * Drives selection translation end to end on a real X server: a drag in another program's window
 * has to end in an icon, and a click on that icon in a translated text. The pointer's events reach
 * SelectionMonitor through X11GlobalInput; the monitor offers a translation to TimedTranslation,
 * which passes it to the TranslateWindowController, and the clicked icon hands the text to the
 * speech panel, which asks the local relay. The controller, panel, toast, snapshot and network
 * status are shared objects that outlive a test, so tests put back or hide what the next one would
 * notice. Where a test relies on the monitor, it starts it before the first drag.
 */
#include "app/shell/ApplicationRoot.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "home/window/SelectionMonitor.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/linux/X11GlobalInput.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/SessionInputWitness.h"
#include "tests/support/TestEnvironment.h"
#include "translate/selection/IconPlacement.h"
#include "translate/selection/TransSouSuoViewController.h"
#include "translate/selection/TranslateWindow.h"
#include "translate/selection/TranslateWindowController.h"
#include "translate/snapshot/Snip.h"
#include "ui/RVToastManager.h"
#include "ui/kit/ImageButton.h"
#include "voice/panels/SpeechParsingManager.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace
{

const QString RelayPath = QStringLiteral("/translate/gTranslateV2");

// Counts the offers and the time of each, and hands them on to the translate icon.
struct TimedTranslation : SelectionTranslation {
    explicit TimedTranslation(TranslateWindowController &controller)
        : controller(controller)
    {
        // Started on construction, so offeredAt and the fixture's lastDragEvent are read from one
        // clock and can be subtracted from each other.
        clock.start();
    }
    void selectionDragBegan() override { controller.selectionDragBegan(); }
    void selectionTranslate() override
    {
        // Noted before the call is passed on, so the controller's own work does not lengthen the
        // measured delay, and an offer counts even when the controller shows nothing for it.
        offeredAt << clock.elapsed();
        controller.selectionTranslate();
    }
    TranslateWindowController &controller;
    QElapsedTimer clock;
    QList<qint64> offeredAt;
};

// Searches the application's top-level widgets by type. With visibleOnly false it also finds
// hidden windows that still exist, which is how a test notices that an earlier icon's window was
// not closed.
QList<TranslateWindow *> iconWindows(bool visibleOnly)
{
    QList<TranslateWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<TranslateWindow *>(widget); window && (!visibleOnly || window->isVisible()))
            windows << window;
    return windows;
}

// The application's root on the test's X server with the relay on 127.0.0.1, a program of
// another client showing "Hello world", the main window's selection monitor over the
// session's real input, and the pointer moved by XTest.
class SelectionTranslationX11 : public ::testing::Test
{
protected:
    // A failed assertion in here keeps the test body from running, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        ASSERT_TRUE(session.isListening()) << "needs RECORD";
        ASSERT_TRUE(relay.listen());
        // The address contains the port, which is known only after listen(), so the settings are
        // filled in here and not where the member is declared.
        settings.emplace(QMap<QString, QString> { { "relay/base", QStringLiteral("http://") + relay.hostAndPort() } });
        relay.setReply("POST", RelayPath,
            { 200, "application/json",
                R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":"你好世界"}]}}})" });
        // The status is shared and the offline test sets it to 0, so each test starts by putting
        // it back to 1.
        RVUserInfoData::sharedRVUserInfoData().setNetStatus(1);
        pointer.moveTo({ 1500, 900 });

        other.start(QStringLiteral(DESKLOOM_SELECTABLE_TEXT_WINDOW), { "200", "300", "Hello world" });
        ASSERT_TRUE(other.waitForReadyRead(10000)) << qPrintable(other.readAllStandardError());
        // The program reports one line with the text's left x, right x and common y. For example,
        // "shown 210 290 315" gives textLeft (210, 315) and textRight (290, 315).
        const QList<QByteArray> shown = other.readLine().trimmed().split(' ');
        ASSERT_EQ(shown.size(), 4);
        ASSERT_EQ(shown[0], "shown");
        textLeft = QPoint(shown[1].toInt(), shown[3].toInt());
        textRight = QPoint(shown[2].toInt(), shown[3].toInt());
    }

    void TearDown() override
    {
        // Closing the channel gives the program an end of input as its sign to leave; it is killed
        // only if it is still there after three seconds.
        other.closeWriteChannel();
        if (!other.waitForFinished(3000))
            other.kill();
    }

    // Static because it runs while the members are still being initialised. Only the resources
    // come from the standard place; preferences, database and documents go to a temporary folder,
    // away from the user's own.
    static ApplicationRoot::Paths paths()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    // Selects the whole line with a left-button drag; returns when the drag is done.
    void selectTheLine(QPoint end)
    {
        pointer.moveTo(textLeft);
        testsupport::processEventsFor(150);
        dragOutside(textLeft, end, 12);
    }

    // A left-button drag outside our windows as a user makes it: the pointer moves on only
    // once the press has reached the session input's listeners, which note that a selection
    // starts; done once the release has reached them.
    void dragOutside(QPoint from, QPoint to, int steps)
    {
        // The witness counts over the whole test, so the wait is for one more than the count
        // before the press. Waiting for a fixed number would be met at once by an earlier drag.
        const int presses = session.count(platform::InputEventType::ButtonDown);
        const int releases = session.count(platform::InputEventType::ButtonUp);
        pointer.press(from);
        ASSERT_TRUE(session.waitForCount(platform::InputEventType::ButtonDown, presses + 1));
        pointer.moveHeldAndRelease(from, to, steps);
        ASSERT_TRUE(session.waitForCount(platform::InputEventType::ButtonUp, releases + 1));
        // Read once the release has been seen, which makes it the start of the delay measured up
        // to the next offer.
        lastDragEvent = translation.clock.elapsed();
    }

    TranslateWindowController &controller() { return TranslateWindowController::shared(); }

    platform::Services platform = platform::makeFakeServices();
    ApplicationRoot root { platform, paths() };
    testsupport::HttpTestServer relay;
    // Optional because the relay's address does not exist yet when the members are built; SetUp
    // fills it.
    std::optional<testsupport::ScopedSettings> settings;
    testsupport::X11Pointer pointer;
    platform::X11GlobalInput input { false };
    testsupport::SessionInputWitness session { input, platform::GlobalInput::Buttons };
    TimedTranslation translation { controller() };
    // The monitor asks for this through a callback, so a test can flip it after the monitor has
    // been built.
    bool transOpen = true;
    // Declared after input and translation, which it is given, so it is destroyed before them.
    SelectionMonitor monitor { { .input = input,
        .transOpen = [this] { return transOpen; },
        .translation = translation,
        .scheduler = Scheduler::shared() } };
    QProcess other;
    QPoint textLeft;
    QPoint textRight;
    qint64 lastDragEvent = 0;
};

TEST_F(SelectionTranslationX11, ADragOverTextOffersItsTranslationAtThePointerAndAClickTranslatesIt)
{
    // Put there first so that the end of the test can tell whether fetching the selected text
    // overwrote what the user had copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before"), QClipboard::Clipboard);
    monitor.beginGlobalEventMonitor();
    // Twenty pixels past the text's right edge, so the drag covers the whole line. The release
    // point is also where the icon is expected.
    const QPoint end = textRight + QPoint(20, 0);

    selectTheLine(end);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !iconWindows(true).isEmpty(); }, 4000))
        << "offers " << translation.offeredAt.size() << ", selection \""
        << qPrintable(QGuiApplication::clipboard()->text(QClipboard::Selection)) << "\" "
        << other.readAllStandardError().toStdString() << textLeft.x() << "," << textLeft.y() << " " << textRight.x();
    ASSERT_EQ(translation.offeredAt.size(), 1);
    // Time from the seen release to the offer. With a release at 1200 ms and an offer at 1750 ms
    // it is 550, inside the accepted 400 to 1000.
    const qint64 delay = translation.offeredAt[0] - lastDragEvent;
    EXPECT_GE(delay, 400);
    EXPECT_LE(delay, 1000);

    TranslateWindow *window = controller().window();
    EXPECT_EQ(iconWindows(true), QList<TranslateWindow *> { window });
    EXPECT_EQ(controller().contentText(), "Hello world");
    const QScreen *screen = QGuiApplication::screenAt(end);
    ASSERT_NE(screen, nullptr);
    // The first check allows for a position moved in from a screen edge; the second requires the
    // release point itself. Together they show that the clamping changed nothing here.
    EXPECT_EQ(window->pos(), clampedIconTopLeft(end, window->frameGeometry().size(), screen->availableGeometry()));
    EXPECT_EQ(window->pos(), end) << "nowhere near an edge";
    EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_NE(QGuiApplication::focusWindow(), window->windowHandle()) << "the user's application keeps the keyboard";

    // The click is sent straight to the button and does not travel through the X pointer, so it
    // adds no drag for the monitor to see.
    QTest::mouseClick(controller().iconController()->souSuoButton(), Qt::LeftButton);
    SpeechParsingManager &panel = SpeechParsingManager::sharedSpeechParsingManager();
    EXPECT_EQ(panel.windowModel(), SpeechWindow::SelectedText);
    EXPECT_EQ(panel.views().recoTextView->toPlainText(), "Hello world");
    // The request has to be in before requests().back() is read, as the list is empty until then.
    ASSERT_TRUE(relay.waitForRequests(1));
    EXPECT_EQ(QJsonDocument::fromJson(relay.requests().back().body).object().value("q").toString(), "Hello world");
    EXPECT_TRUE(testsupport::processEventsUntil(
        [&] { return panel.views().transTextView->toPlainText() == QStringLiteral("你好世界"); }));
    EXPECT_TRUE(iconWindows(true).isEmpty()) << "the icon's window goes with the icon";
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), "copied before");
    // The panel is shared, so it is put away before the next test begins.
    panel.hiden();
}

TEST_F(SelectionTranslationX11, TheIconHidesWithItsWindowAndANewSelectionLeavesOneWindow)
{
    monitor.beginGlobalEventMonitor();
    selectTheLine(textRight + QPoint(20, 0));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !iconWindows(true).isEmpty(); }, 4000));
    // Kept so that the second selection can be recognised by a different window object and not
    // just by some window being visible.
    TranslateWindow *first = controller().window();

    // Within the first icon's 2.5 s: a shorter selection.
    dragOutside(textLeft, QPoint((textLeft.x() + textRight.x()) / 2, textLeft.y()), 8);
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return controller().window() != first && controller().window()->isVisible(); }, 4000));
    // Asks for hidden windows too: a first window that was merely hidden would make the list two
    // long.
    EXPECT_EQ(iconWindows(false), QList<TranslateWindow *> { controller().window() }) << "the window before is closed";
    // The drag ends halfway along the line, and which letter that is depends on the font. The test
    // therefore asks only for a text that begins with "Hello" and is not the whole line.
    EXPECT_NE(controller().contentText(), "Hello world");
    EXPECT_TRUE(controller().contentText().startsWith(QStringLiteral("Hello")));

    EXPECT_TRUE(testsupport::processEventsUntil([&] { return iconWindows(true).isEmpty(); }, 4000))
        << "hidden after 2.5 s, window and all";
}

TEST_F(SelectionTranslationX11, ADragThatSelectsNothingNewShowsNoIcon)
{
    monitor.beginGlobalEventMonitor();
    selectTheLine(textRight + QPoint(20, 0));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !iconWindows(true).isEmpty(); }, 4000));
    // Takes the first icon away, so that an icon seen later could only come from the second drag.
    controller().hidden();

    // A drag over an empty part of the desktop: the selection stays what it was.
    dragOutside({ 900, 700 }, { 1000, 760 }, 8);
    // The second drag is still offered. The monitor does not compare texts; it is behind the offer
    // that an unchanged selection leads to no icon.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return translation.offeredAt.size() == 2; }, 3000));
    testsupport::processEventsFor(1400);
    EXPECT_TRUE(iconWindows(true).isEmpty());
}

TEST_F(SelectionTranslationX11, NothingIsOfferedWhenSwitchedOffOrForADragOverOurWindow)
{
    transOpen = false;
    monitor.beginGlobalEventMonitor();
    selectTheLine(textRight + QPoint(20, 0));
    testsupport::processEventsFor(900);
    EXPECT_TRUE(translation.offeredAt.isEmpty());

    // With the switch on, what is left to prevent an offer is that the drag runs over a window of
    // this process.
    transOpen = true;
    monitor.beginGlobalEventMonitor();
    QTextEdit ours(QStringLiteral("our own text"));
    ours.setGeometry(700, 500, 300, 200);
    ours.show();
    // The editor must be on the screen before the press, or the press would land on whatever lies
    // beneath it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return ours.windowHandle()->isExposed(); }));
    // Both ends lie inside the editor, which covers x 700 to 1000 and y 500 to 700, so the drag
    // never leaves our own window.
    pointer.drag({ 720, 520 }, { 900, 600 }, 8);
    testsupport::processEventsFor(900);
    EXPECT_TRUE(translation.offeredAt.isEmpty());
}

TEST_F(SelectionTranslationX11, OfflineOnlyTheToastShows)
{
    RVUserInfoData::sharedRVUserInfoData().setNetStatus(0);
    monitor.beginGlobalEventMonitor();
    // The shared controller may still hold a window from an earlier test, so the test compares
    // with this one and does not expect null.
    TranslateWindow *before = controller().window();
    selectTheLine(textRight + QPoint(20, 0));
    // The offer arrives even offline; the network status is looked at behind it, where the toast
    // takes the icon's place.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return translation.offeredAt.size() == 1; }, 3000));

    RVToastManager &toast = RVToastManager::sharedRVToastManager();
    EXPECT_TRUE(toast.window()->isVisible());
    EXPECT_EQ(toast.textBtn()->text(), LanguageManger::sharedLanguageManger().codeName(QStringLiteral("网络异常")));
    testsupport::processEventsFor(1300);
    EXPECT_EQ(controller().window(), before);
    EXPECT_TRUE(iconWindows(true).isEmpty());
}

TEST_F(SelectionTranslationX11, NoIconWhileASnapshotRunsButTheApplicationInFrontIsRemembered)
{
    // The monitor is not started here. The test makes the controller's two calls itself, the
    // beginning of the drag and then the offer, so that the snapshot can be started between them.
    controller().selectionDragBegan();
    selectTheLine(textRight + QPoint(20, 0));
    testsupport::processEventsFor(200);
    Snip &snip = Snip::shared();
    snip.startWithCompletion([](std::optional<Image>) {});
    ASSERT_TRUE(snip.isSnapshotting());
    // Named only after the snapshot has begun, so "Gedit" can be remembered only if the controller
    // reads the name when the offer comes. The cast holds because the services are the fake ones.
    static_cast<platform::FakeActiveApplication &>(*platform.activeApplication).name = QStringLiteral("Gedit");

    controller().selectionTranslate();
    testsupport::processEventsFor(1400);
    EXPECT_TRUE(iconWindows(true).isEmpty());
    EXPECT_EQ(controller().lastFrontmostApplication(), QStringLiteral("Gedit"));
    // Snip is shared, and a snapshot left running would keep icons away in later tests.
    snip.stop();
}

} // namespace
