/*
 * Drives the translation view through its window controller as a user would and checks what ends
 * up on screen, in the stored preferences and at a local HTTP relay. Pointer moves and clicks go
 * through the X server, while typed keys and some button presses are delivered to the widgets
 * directly. The fixture's members are built in dependency order, services first and the view last;
 * its setup then starts the relay, points the settings at it and mounts the view. Since replies,
 * exposure and activation arrive through the event loop, the tests wait for a condition, or for a
 * fixed time where nothing should happen.
 */
#include "app/bindings/TextTranslationBinding.h"
#include "app/shell/ApplicationRoot.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/storage/UserDefaults.h"
#include "keys/RVActionManager.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeAppearanceSource.h"
#include "platform/fake/FakeAudioUrlPlayer.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/linux/X11GlobalInput.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/SessionInputWitness.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/translate/window/OtherProgramWindow.h"
#include "translate/engines/TranslateError.h"
#include "translate/selection/TranslateWindowController.h"
#include "translate/snapshot/Image.h"
#include "translate/window/Configuration.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/QueryView.h"
#include "translate/window/ResultView.h"
#include "translate/window/TranslateViewController.h"
#include "ui/kit/ImageButton.h"
#include "ui/kit/PopUpButton.h"
#include "ui/kit/TextView.h"

#include <QApplication>
#include <QCursor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{

const QString RelayPath = QStringLiteral("/translate/gTranslateV2");
// Compared with the state field verbatim, so the symbols and line breaks count as much as the
// words.
const QString InputState = QStringLiteral("↩︎ 翻译\n⇧ + ↩︎ 换行\n⌘ + R 重试\n⌘ + W 关闭");

// The text is pasted into the JSON unescaped, so a quote or backslash in it would spoil the reply.
// A delay in milliseconds keeps a request in flight long enough for a test to act meanwhile.
testsupport::CannedReply translated(const char *text, int delayMs = 0)
{
    return { 200, "application/json",
        QByteArray(R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":")") + text + R"("}]}}})",
        delayMs };
}

// Counts the mouse button releases that reach our own windows.
struct ReleasesInOurWindows : QObject {
    // A filter on the application object sees events for the objects of this process, so the
    // application must exist first. One click may be counted more than once, as Qt passes a
    // release to the window and then to the widget; callers therefore test for a rise, not for an
    // exact number.
    ReleasesInOurWindows() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        // False lets the event go on to its receiver; true would swallow the release, and the
        // button under test would not be clicked.
        return false;
    }
    int count = 0;
};

// Replaces only the global input, so that real clicks on the X server reach the view's watch. The
// other services stay fakes, which the casts in the fixture depend on.
platform::Services servicesWithSessionInput()
{
    platform::Services services = platform::makeFakeServices();
    services.globalInput = std::make_unique<platform::X11GlobalInput>(false);
    return services;
}

// The translation view mounted in its window by the test, as its holder would, with the
// application's objects around it: the relay on 127.0.0.1, the session's real input and
// pointer on the test's X server; browser, clipboard and player faked.
class TranslateViewControllerX11 : public ::testing::Test
{
protected:
    // The relay has to listen before its address goes into the settings. The view was built with
    // the fixture, before this runs, so the address must take effect after construction. A failed
    // ASSERT leaves before the view is mounted, and the test body is then skipped.
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        ASSERT_TRUE(session.isListening()) << "needs RECORD";
        ASSERT_TRUE(relay.listen());
        settings.emplace(QMap<QString, QString> { { "relay/base", QStringLiteral("http://") + relay.hostAndPort() } });
        relay.setReply("POST", RelayPath, translated("Hallo"));
        windowController.setViewController(&view);
    }

    // Runs even when SetUp failed, so both closes may meet a window that was never shown. Closing
    // here also comes before the members, the view among them, are destroyed.
    void TearDown() override
    {
        windowController.close();
        other.close();
    }

    // The store, database and documents get a fresh folder, so no test reads what another stored;
    // only the resources are the standard ones. Static because it is called while the fixture's
    // members are still being initialised.
    static ApplicationRoot::Paths paths()
    {
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    QWidget &window() { return *windowController.viewWindow(); }
    // The visibility check comes first because a widget has no window handle until its native
    // window is made. Exposure is asked for as well, since a window can count as visible in Qt
    // before the X server shows it.
    bool isOnScreen() { return window().isVisible() && window().windowHandle()->isExposed(); }

    // The move goes to the X server, so the helper waits until Qt reports the new position;
    // otherwise the window could open at the old one. A failed ASSERT leaves only the helper: the
    // calling test carries on with the failure recorded.
    void movePointer(QPoint position)
    {
        pointer.moveTo(position);
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return QCursor::pos() == position; }));
    }

    // The view opened for typing with the pointer at the position.
    void openInput(QPoint position)
    {
        movePointer(position);
        windowController.inputTranslate();
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return isOnScreen(); }));
        // Events that follow the exposure are handled here, before a test measures the window or
        // clicks in it.
        testsupport::processEventsFor(100);
    }

    // The keys are sent straight to the text view, so this works without keyboard focus from the X
    // server. Clearing first makes the query exactly the given text, and the bare Return submits
    // it.
    void typeAndReturn(const QString &text)
    {
        TextView *query = view.queryView()->textView();
        query->clear();
        QTest::keyClicks(query, text);
        QTest::keyClick(query, Qt::Key_Return);
    }

    // Empty while the normal result view is hidden, also when that is because its window is
    // closed. A wait for a certain translation therefore cannot be satisfied by text left in a
    // hidden view.
    QString shownTranslation() const
    {
        return view.resultView()->normalResultView()->isVisible()
            ? view.resultView()->normalResultView()->textView()->toPlainText()
            : QString();
    }
    QString shownState() const { return view.resultView()->stateTextField()->text(); }
    // The index counts from 0, so wait for index + 1 requests before asking. A body that is not a
    // JSON object gives an empty one, whose fields read as empty strings.
    QJsonObject requestBody(size_t index) const
    {
        return QJsonDocument::fromJson(relay.requests().at(index).body).object();
    }
    // Asks the store and not the configuration, which shows that a change was really written
    // through.
    QVariant stored(const char *key) const { return defaults.objectForKey(QString::fromLatin1(key)); }

    // A window of another program, for clicks elsewhere.
    void startOtherProgram()
    {
        ASSERT_TRUE(other.show(QRect(100, 100, 300, 200))) << "the other program did not show its window";
    }
    // Clicks there and waits until the click has been taken: by one of our windows, or, over
    // any other, by the session input that the view watches.
    void clickAt(QPoint position)
    {
        // Both counts are taken before the click, so a release handled at any moment after it
        // lifts one of them above its old value. Taken later, they could already include it and
        // the wait would run out.
        const int ours = releasesInOurWindows.count;
        const int elsewhere = session.count(platform::InputEventType::ButtonUp);
        pointer.click(position);
        ASSERT_TRUE(testsupport::processEventsUntil([&] {
            return releasesInOurWindows.count > ours || session.count(platform::InputEventType::ButtonUp) > elsewhere;
        }));
    }
    QPoint centreOf(QWidget *widget) const { return widget->mapToGlobal(widget->rect().center()); }

    // Members are built in this order and destroyed in reverse. The services come first because
    // the witness, the root and the view all refer to them; the view comes last and so goes before
    // anything it was given.
    platform::Services platform = servicesWithSessionInput();
    testsupport::SessionInputWitness session { *platform.globalInput, platform::GlobalInput::Buttons };
    ReleasesInOurWindows releasesInOurWindows;
    // Must stand before the shared objects fetched below, since the window controller among them
    // belongs to it.
    ApplicationRoot root { platform, paths() };
    testsupport::HttpTestServer relay;
    // Optional because the relay's address can only be filled in once SetUp has it listening.
    std::optional<testsupport::ScopedSettings> settings;
    testsupport::X11Pointer pointer;
    testsupport::OtherProgramWindow other;
    UserDefaults &defaults = SharedInstance<UserDefaults>::get();
    Configuration configuration { defaults, ServiceSettings::shared(), platform.loginItemNamed };
    TextTranslationBinding translation { RVActionManager::sharedRVActionManager() };
    // These casts are unchecked. They hold because the services were made as fakes and only the
    // global input was replaced, so swapping another service means changing its line here too.
    platform::FakeAudioUrlPlayer &player = static_cast<platform::FakeAudioUrlPlayer &>(*platform.audioUrlPlayer);
    platform::FakeWorkspace &workspace = static_cast<platform::FakeWorkspace &>(*platform.workspace);
    platform::FakePasteboard &pasteboard = static_cast<platform::FakePasteboard &>(*platform.pasteboard);
    // The root's, as the application would mount the view in it.
    TranslateWindowController &windowController = TranslateWindowController::shared();
    TranslateViewController view { { configuration, translation, LanguageManger::sharedLanguageManger(),
        RVHttpRequestManager::sharedRVHttpRequestManager(), *platform.globalInput, pasteboard, workspace, player,
        windowController } };
};

// The window's top-left corner goes to the pointer, kept 10 inside the screen (1920 × 1080).
TEST_F(TranslateViewControllerX11, InputOpensAnEmptyUnfoldedViewAtThePointer)
{
    struct Case {
        QPoint pointer;
        QPoint topLeft;
    };
    // The window is 304 × 341. At (1900, 1070) it would run off the screen, so its corner goes
    // back to x = 1920 - 10 - 304 = 1606 and y = 1080 - 10 - 341 = 729. At (3, 2) both coordinates
    // are raised to the margin of 10, and at (500, 300) it fits as it is.
    const QList<Case> cases = {
        { { 500, 300 }, { 500, 300 } },
        { { 1900, 1070 }, { 1920 - 10 - 304, 1080 - 10 - 341 } },
        { { 3, 2 }, { 10, 10 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("pointer at %1,%2").arg(c.pointer.x()).arg(c.pointer.y()).toStdString());
        // Each case starts folded, in both the preference and the view, and with old text in the
        // query. Without that, the checks for an unfolded and empty view could pass although
        // opening had changed nothing.
        configuration.setIsFold(true);
        view.updateFoldState(true);
        view.queryView()->textView()->setPlainText(QStringLiteral("left over"));

        openInput(c.pointer);

        EXPECT_EQ(window().frameGeometry(), QRect(c.topLeft, QSize(304, 341)));
        EXPECT_EQ(shownState(), InputState);
        EXPECT_TRUE(view.queryView()->textView()->toPlainText().isEmpty());
        EXPECT_TRUE(view.queryView()->isVisible());
        EXPECT_FALSE(configuration.isFold());
        EXPECT_EQ(stored("configuration_fold"), QVariant(false));
        // Closed so that the next case opens the window anew at its own pointer position.
        windowController.close();
    }
}

TEST_F(TranslateViewControllerX11, TypedTextIsTranslatedThroughTheRelayAndOnlyTheLatestReplyShows)
{
    // This corner makes the window open pushed back to the margins, the place where showing a
    // result would be most likely to shift it.
    openInput({ 1900, 1070 });
    const QPoint opened = window().pos();
    typeAndReturn(QStringLiteral("hello"));
    ASSERT_TRUE(relay.waitForRequests(1));
    EXPECT_EQ(requestBody(0).value("q").toString(), QStringLiteral("hello"));
    const QString target = LanguageManger::sharedLanguageManger().getLanguageValue(3, view.toLanguage());
    // A missing field in the request also reads as an empty string, so with an empty expected
    // value the next comparison would prove nothing.
    EXPECT_FALSE(target.isEmpty());
    EXPECT_EQ(requestBody(0).value("target").toString(), target);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return shownTranslation() == QStringLiteral("Hallo"); }));
    EXPECT_FALSE(view.isTranslating());
    EXPECT_EQ(window().pos(), opened) << "the window was within the screen's margins already";

    // Capturing starts before the second request, so the line logged when its reply is dropped
    // cannot be missed.
    testsupport::StdoutCapture log;
    relay.setReply("POST", RelayPath, translated("eins", 600));
    typeAndReturn(QStringLiteral("one"));
    // The relay must have taken "one" with its 600 ms reply before the reply is changed. Otherwise
    // "one" could be answered with "zwei" at once and no late reply would exist.
    ASSERT_TRUE(relay.waitForRequests(2));
    EXPECT_EQ(shownState(), TranslateViewController::LoadingState);
    relay.setReply("POST", RelayPath, translated("zwei"));
    typeAndReturn(QStringLiteral("two"));
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return shownTranslation() == QStringLiteral("zwei"); }));
    // Waits until the late reply has come and been filtered; checking the shown text any sooner
    // would not show that it was dropped. The 2 that ends the message is the number of the request
    // for "one", after 1 for "hello".
    EXPECT_TRUE(testsupport::processEventsUntil([&] {
        return log.text().contains(QStringLiteral("过滤失效的网络回调 2"));
    })) << qPrintable(log.text());
    EXPECT_EQ(shownTranslation(), QStringLiteral("zwei")) << "the late reply to the second request is dropped";

    // The target's menu: the same language again sends nothing, another sends the query once.
    PopUpButton *targets = view.toLanguageButton();
    targets->menuItemSeletedBlock(targets->titles().indexOf(view.toLanguage()), view.toLanguage());
    // That nothing is sent can only be shown by giving a request time to appear, here 300 ms.
    testsupport::processEventsFor(300);
    EXPECT_EQ(relay.requests().size(), 3u);
    // Takes the first title, or the second if the first is the current language, so the menu needs
    // at least two. Inside this test the name hides the fixture's window of the other program.
    const QString other
        = targets->titles().first() == view.toLanguage() ? targets->titles().at(1) : targets->titles().first();
    targets->menuItemSeletedBlock(targets->titles().indexOf(other), other);
    ASSERT_TRUE(relay.waitForRequests(4));
    // The fourth request has arrived; the extra time would reveal a fifth if one choice sent the
    // query twice.
    testsupport::processEventsFor(300);
    EXPECT_EQ(relay.requests().size(), 4u);
    EXPECT_EQ(requestBody(3).value("q").toString(), QStringLiteral("two"));
    EXPECT_EQ(
        requestBody(3).value("target").toString(), LanguageManger::sharedLanguageManger().getLanguageValue(3, other));
}

// The one engine recognises no images: its answer comes before the call returns, and no
// recognised text reaches the query or the clipboard.
TEST_F(TranslateViewControllerX11, AnImageEndsAtOnceWithTheEnginesUnsupportedText)
{
    openInput({ 500, 300 });
    view.translateImage(Image { QImage(40, 40, QImage::Format_ARGB32), QSizeF(40, 40) });

    // No events run between the call and these checks, so an answer delivered later through the
    // event loop would fail them.
    EXPECT_FALSE(view.isTranslating());
    EXPECT_EQ(shownState(), TranslateError::errorWithType(TranslateErrorTypeUnsupported).localizedDescription());
    EXPECT_TRUE(view.queryView()->textView()->toPlainText().isEmpty());
    EXPECT_TRUE(pasteboard.writes.isEmpty());
    EXPECT_FALSE(view.currentResult().has_value());
    EXPECT_TRUE(relay.requests().empty());
}

TEST_F(TranslateViewControllerX11, AClickElsewhereClosesTheWindowUnlessPinnedAndAClickInsideNever)
{
    startOtherProgram();
    // The centre of the other program's window, which starts at (100, 100) and measures 300 × 200.
    // Our window opens at x = 900, so the two do not overlap.
    const QPoint elsewhere(250, 200);
    openInput({ 900, 300 });

    clickAt(centreOf(view.resultView()));
    EXPECT_TRUE(window().isVisible()) << "a click in our own window";

    clickAt(centreOf(view.pinButton()));
    EXPECT_TRUE(configuration.isPin());
    EXPECT_EQ(stored("configuration_pin"), QVariant(true));
    EXPECT_EQ(view.pinButton()->toolTip(), QStringLiteral("取消钉住"));
    // Returns only once the session input has reported the release, so the visibility check is not
    // made before the click could have had an effect.
    clickAt(elsewhere);
    EXPECT_TRUE(window().isVisible()) << "pinned";

    clickAt(centreOf(view.pinButton()));
    EXPECT_FALSE(configuration.isPin());
    EXPECT_EQ(view.pinButton()->toolTip(), QStringLiteral("钉住"));
    // Repeated now that the pin is off, to show that a click inside keeps the window open by
    // itself and not because of an earlier pin.
    clickAt(centreOf(view.queryView()));
    EXPECT_TRUE(window().isVisible()) << "a click in our own window";
    // Clicks without the helper, as the closing of the window is itself the event to wait for.
    pointer.click(elsewhere);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !window().isVisible(); })) << "unpinned";
}

TEST_F(TranslateViewControllerX11, FoldingLeavesTheResultAloneAndIsStored)
{
    openInput({ 500, 300 });
    const QPoint topLeft = window().pos();

    view.foldButton()->click();
    testsupport::processEventsFor(100);
    // Folding takes 341 - 172 = 169 off the height and nothing off the width. The top-left corner
    // stays where it was, so the window shrinks from below.
    EXPECT_EQ(window().size(), QSize(304, 172));
    EXPECT_EQ(window().pos(), topLeft);
    EXPECT_FALSE(view.queryView()->isVisible());
    EXPECT_FALSE(view.fromLanguageButton()->isVisible());
    EXPECT_FALSE(view.toLanguageButton()->isVisible());
    EXPECT_TRUE(configuration.isFold());
    EXPECT_EQ(stored("configuration_fold"), QVariant(true));
    EXPECT_EQ(view.foldButton()->toolTip(), QStringLiteral("展开"));

    view.foldButton()->click();
    testsupport::processEventsFor(100);
    EXPECT_EQ(window().size(), QSize(304, 341));
    EXPECT_TRUE(view.queryView()->isVisible());
    EXPECT_FALSE(view.transformButton()->isVisible());
    EXPECT_EQ(view.toLanguageButton()->x(), 192);
    EXPECT_EQ(stored("configuration_fold"), QVariant(false));
    EXPECT_EQ(view.foldButton()->toolTip(), QStringLiteral("折叠"));
}

TEST_F(TranslateViewControllerX11, TheLinkOpensTheEnginesSiteAndClosesOnlyAnUnpinnedWindow)
{
    openInput({ 500, 300 });
    view.linkButton()->click();
    EXPECT_EQ(workspace.openedUrls, QList<QUrl> { QUrl(QStringLiteral("https://fanyi.baidu.com")) });
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !window().isVisible(); }));

    // The link closed the window, so it is opened again, this time to be pinned. The fake
    // workspace keeps its list of addresses, hence two in total at the end.
    openInput({ 500, 300 });
    view.pinButton()->click();
    view.linkButton()->click();
    testsupport::processEventsFor(200);
    EXPECT_EQ(workspace.openedUrls.size(), 2);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(TranslateViewControllerX11, RetryAsksTheRelayOnlyWhenTheWindowIsActive)
{
    // The reply takes 1000 ms, so the first request is still running when the last retry is made
    // and during the 300 ms after it.
    relay.setReply("POST", RelayPath, translated("Hallo", 1000));
    openInput({ 500, 300 });
    // Fills in the query without submitting it; a request can then only come from a retry.
    view.queryView()->textView()->setPlainText(QStringLiteral("hello"));
    // A second window of this same process, clear of the view's: the application stays active
    // while the view's window does not, so what is tested is the window's own state.
    QWidget elsewhere;
    elsewhere.setGeometry(1200, 600, 200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::activeWindow() == &elsewhere; }));
    windowController.rerty();
    testsupport::processEventsFor(300);
    EXPECT_TRUE(relay.requests().empty());

    window().activateWindow();
    // Activation is granted by the window system some time after it is asked for; a retry made
    // before that would be ignored like the one above.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return QApplication::activeWindow() == &window(); }));
    windowController.rerty();
    ASSERT_TRUE(relay.waitForRequests(1));
    EXPECT_EQ(requestBody(0).value("q").toString(), QStringLiteral("hello"));
    windowController.rerty();
    testsupport::processEventsFor(300);
    EXPECT_EQ(relay.requests().size(), 1u) << "not again while the first runs";
}

// After the largest request number but one comes 0, and its reply is the current one.
TEST_F(TranslateViewControllerX11, TheRequestNumberWrapsToZero)
{
    openInput({ 500, 300 });
    // One below the largest 64-bit number, 18446744073709551614. The translation takes the next
    // number, which is 0 and not 18446744073709551615, so the wrap comes one step before the type
    // would overflow.
    view.setSeed(std::numeric_limits<quint64>::max() - 1);
    view.translateText(QStringLiteral("hello"));
    EXPECT_EQ(view.seed(), 0u);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return shownTranslation() == QStringLiteral("Hallo"); }));
}

TEST_F(TranslateViewControllerX11, TheBoxIsWhiteInTheLightAndBorderedInTheDark)
{
    EXPECT_EQ(view.look().background, QColor(Qt::white));
    EXPECT_EQ(view.look().borderWidth, 0);
    EXPECT_EQ(view.look().cornerRadius, 4);

    static_cast<platform::FakeAppearanceSource &>(*platform.appearance).announce(QStringLiteral("Dark"));
    // The border going from 0 to 1 marks the switch as done, and the colours are read only after
    // it.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.look().borderWidth == 1; }));
    EXPECT_EQ(view.look().background, QColor(0x26, 0x29, 0x2C));
    EXPECT_EQ(view.look().border, QColor(255, 255, 255, 38));
}

} // namespace
