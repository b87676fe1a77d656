/*
 * Drives an RVActionManager through its public calls and checks what reaches its collaborators:
 * the pasteboard, key events, screen lock, BLE frames, translation relay, voice commands and
 * opened addresses. The KeyActions fixture owns the fakes and hands them over through
 * collaborators(), so a test calls the manager and then reads the fakes. Delayed steps run on a
 * manual clock, and a translation reply arrives when the test calls a stored callback. Many tests
 * also compare log lines, so rewording a message in the manager breaks them.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "device/input/KeyChord.h"
#include "device/input/RVKeyboardEventManager.h"
#include "device/protocol/SendDataManage.h"
#include "keys/RVActionManager.h"
#include "keys/TranslationRelay.h"
#include "keys/VoiceCommandMatcher.h"
#include "platform/fake/FakeActiveApplication.h"
#include "platform/fake/FakeKeySynth.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScreenLock.h"
#include "platform/fake/FakeWorkspace.h"
#include "tests/device/protocol/RecordingBleFrameWriter.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/StdoutCapture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using Events = QList<platform::KeySynth::KeyEvent>;

// Expected on ble when the mouse does the pasting, which the cases below show for out modes 0 and
// 2.
const QString PasteFrame = QStringLiteral("0a04a10119");

// Expected events are built with KeyChord itself, so the tests check which chord is posted, not
// how a chord breaks down into events.
Events press(const QStringList &modifiers, const QString &key)
{
    return KeyChord { modifiers, { key } }.events();
}

// Answers nothing by itself: it keeps the request and both callbacks, and the test plays the
// server by calling one of them. A later request overwrites the callbacks, so just the latest one
// can be answered.
class FakeTranslationRelay : public TranslationRelay
{
public:
    void httpGoogleTranslateRequestWithQ(
        const QString &text, const QString &from, const QString &to, Success success, Failure failure) override
    {
        requests << QStringList { text, from, to };
        onSuccess = std::move(success);
        onFailure = std::move(failure);
    }

    QList<QStringList> requests;
    Success onSuccess;
    Failure onFailure;
};

// Stops at recording the text, so no command is matched or run.
class RecordingVoiceCommands : public VoiceCommandMatcher
{
public:
    void requestMatchingCmd(const QString &text) override { texts << text; }

    QStringList texts;
};

class KeyActions : public ::testing::Test
{
protected:
    // With this mode set, the frames the tests expect come out on ble; the USB side gets a null
    // writer.
    KeyActions() { session.mouseInfoItem()->deviceConnectionMode = 2; }

    // The manager works on the fixture's own fakes, so it must not outlive the fixture. The out
    // mode goes in as a callback that reads the member when called, not as a copy of its value.
    RVActionManager::Collaborators collaborators()
    {
        return RVActionManager::Collaborators { .pasteboard = pasteboard,
            .workspace = workspace,
            .keyboard = keyboard,
            .frames = frames,
            .session = session,
            .translationRelay = relay,
            .voiceCommands = voiceCommands,
            .outMode = [this] { return outMode; } };
    }

    // Declared first, so that the clock is built before the scheduler scope that refers to it and
    // before the parts that may schedule work, and is destroyed after them.
    testsupport::ManualScheduler clock;
    testsupport::ScopedScheduler scheduler { clock };
    platform::FakePasteboard pasteboard;
    platform::FakeWorkspace workspace;
    platform::FakeKeySynth synth;
    platform::FakeScreenLock screenLock;
    platform::FakeActiveApplication activeApplication;
    // Refers to the three fakes above, which must stay declared before it. Accessibility is
    // reported as granted so that posted keys reach synth.
    RVKeyboardEventManager keyboard { RVKeyboardEventManager::Collaborators { .keySynth = synth,
        .activeApplication = activeApplication,
        .screenLock = screenLock,
        .settings = ServiceSettings::shared(),
        .accessibilityGranted = [] { return true; } } };
    RVUserInfoData session;
    testsupport::RecordingBleFrameWriter ble;
    NullUsbFrameWriter noUsb;
    SendDataManage frames { SendDataManage::Collaborators { .usb = noUsb, .ble = ble, .session = session } };
    FakeTranslationRelay relay;
    RecordingVoiceCommands voiceCommands;
    // Tests set this before they make a manager; 1 selects synthesised paste keys.
    qint32 outMode = 0;
};

// The out mode decides who pastes: 0 and 2 send a frame to the mouse and post no keys, 1 posts
// Control_L+v and sends no frame. The delayed Return does not depend on that choice and is a key
// event in all three cases.
TEST_F(KeyActions, PastesThroughTheMouseOrByItselfAndReturnFollowsHalfASecondLater)
{
    struct Case {
        qint32 outMode;
        QStringList frames;
        Events pasteKeys;
    };
    const QList<Case> cases = {
        { 0, { PasteFrame }, {} },
        { 2, { PasteFrame }, {} },
        { 1, {}, press({ "Control_L" }, "v") },
    };
    const QString text = QStringLiteral("你好, world");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outMode);
        outMode = c.outMode;
        // The fakes belong to the fixture and outlive one round of the loop, so the previous
        // case's output has to go first.
        ble.frames.clear();
        synth.posted.clear();
        RVActionManager actions(collaborators());
        testsupport::StdoutCapture log;

        actions.copyAndPasteResult(text, true);

        EXPECT_EQ(pasteboard.contents, text);
        EXPECT_EQ(ble.frames, c.frames);
        EXPECT_EQ(synth.posted, c.pasteKeys);
        EXPECT_TRUE(log.text().contains(QStringLiteral("复制的字符串：你好, world\n")));
        EXPECT_EQ(log.text().contains(QStringLiteral("系统粘贴指令")), c.outMode == 1);

        // Checks both sides of the limit: one millisecond before the delay ends nothing has been
        // added, and the next millisecond adds the Return.
        clock.advance(RVActionManager::ReturnDelayMs - 1);
        EXPECT_EQ(synth.posted, c.pasteKeys);
        clock.advance(1);
        EXPECT_EQ(synth.posted, c.pasteKeys + press({}, "Return"));
        EXPECT_EQ(ble.frames, c.frames) << "Return is always synthesised";
    }
}

TEST_F(KeyActions, WithoutEnterNothingFollowsThePaste)
{
    RVActionManager actions(collaborators());

    actions.copyAndPasteResult(QStringLiteral("text"), false);
    clock.advance(10000);

    EXPECT_EQ(ble.frames, QStringList { PasteFrame });
    EXPECT_TRUE(synth.posted.isEmpty());
    // An empty posted list could also mean a Return still waiting; no pending work rules that out.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(KeyActions, AnEmptyTextDoesNothingAtAll)
{
    RVActionManager actions(collaborators());
    testsupport::StdoutCapture log;

    actions.copyAndPasteResult(QString(), true);
    clock.advance(10000);

    // The empty text is turned away before the clipboard is touched, so what the user had copied
    // before stays there.
    EXPECT_EQ(pasteboard.clears, 0);
    EXPECT_TRUE(pasteboard.writes.isEmpty());
    EXPECT_TRUE(ble.frames.isEmpty());
    EXPECT_TRUE(synth.posted.isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("内容为空")));
}

// Nothing may be pasted after a refused write, as the paste would not insert the requested text,
// and a Return would then submit something else. Both ways of pasting are covered.
TEST_F(KeyActions, AClipboardThatRefusesTheTextStopsThePasteAndTheReturn)
{
    pasteboard.refusesWrites = true;
    for (const qint32 mode : { 0, 1 }) {
        SCOPED_TRACE(mode);
        outMode = mode;
        RVActionManager actions(collaborators());
        testsupport::StdoutCapture log;

        actions.copyAndPasteResult(QStringLiteral("text"), true);
        clock.advance(10000);

        EXPECT_TRUE(ble.frames.isEmpty());
        EXPECT_TRUE(synth.posted.isEmpty());
        EXPECT_TRUE(log.text().contains(QStringLiteral("复制到粘贴板失败！")));
    }
    // The pasteboard is shared by both rounds, so two clears mean one for each mode.
    EXPECT_EQ(pasteboard.clears, 2) << "the clipboard is cleared before the write";
}

TEST_F(KeyActions, TheReturnDoesNotOutliveItsManager)
{
    // An optional lets the test destroy the manager halfway, while its Return is still waiting on
    // the clock.
    std::optional<RVActionManager> actions(std::in_place, collaborators());
    actions->copyAndPasteResult(QStringLiteral("text"), true);

    actions.reset();
    clock.advance(10000);

    // Out mode 0 pastes with a frame, so the only key event that could turn up here is the
    // leftover Return.
    EXPECT_TRUE(synth.posted.isEmpty());
}

TEST_F(KeyActions, TheTranslationIsTheJoinedTextsOrTheRelaysMessage)
{
    struct Case {
        const char *reply;
        const char *result;
        bool translated;
    };
    const char *noText = "The reply holds no translation";
    // A resp_code of "0" or 0 means success; another code, or none, passes on resp_msg
    // untranslated. Entries without a string translatedText are skipped, so [7, 3, "ok"] gives
    // "ok". An empty list or an empty string still counts as translated, but a list with nothing
    // except unusable entries is a failure, as is a missing or misshapen datas.
    const QList<Case> cases = {
        { R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":"Hello, "},{"translatedText":"world"}]}}})",
            "Hello, world", true },
        { R"({"resp_code":"1","resp_msg":"quota exceeded"})", "quota exceeded", false },
        { R"({"resp_code":0,"datas":{"data":{"translations":[7,{"translatedText":3},{"translatedText":"ok"}]}}})", "ok",
            true },
        { R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":""}]}}})", "", true },
        { R"({"resp_code":0,"datas":{"data":{"translations":[]}}})", "", true },
        { R"({"resp_msg":"no code"})", "no code", false },
        // A success without a text is the relay's failure.
        { R"({"resp_code":0,"datas":{"data":{"translations":[{"translatedText":42}]}}})", noText, false },
        { R"({"resp_code":0,"datas":{"data":"none"}})", noText, false },
        { R"({"resp_code":0})", noText, false },
    };
    RVActionManager actions(collaborators());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        QStringList results;
        QList<bool> translated;
        testsupport::StdoutCapture log;

        actions.requestTranslateText(
            QStringLiteral("你好"), QStringLiteral("zh"), QStringLiteral("en"), [&](const QString &result, bool ok) {
                results << result;
                translated << ok;
            });
        // Stops the test here if no request went out, because the next line calls this callback.
        ASSERT_TRUE(relay.onSuccess);
        relay.onSuccess(QJsonDocument::fromJson(c.reply).object());

        const QString result = QString::fromUtf8(c.result);
        EXPECT_EQ(results, QStringList { result });
        EXPECT_EQ(translated, QList<bool> { c.translated }) << "the relay's message is no translation";
        // Taking the request out leaves the list empty for the next case, which uses the same
        // relay.
        EXPECT_EQ(relay.requests.takeLast(), QStringList({ "你好", "zh", "en" }));
        EXPECT_TRUE(log.text().contains(QStringLiteral("语言code == en\n")));
        // The log divides the cases differently from the flag: a message from the relay, such as
        // "quota exceeded", is logged as a result although ok is false. A reply without a usable
        // text is logged as a failure.
        if (result == QLatin1String(noText)) {
            EXPECT_TRUE(log.text().contains(QStringLiteral("文本翻译失败 %1\n").arg(result))) << qPrintable(log.text());
            EXPECT_FALSE(log.text().contains(QStringLiteral("文本翻译结果")));
        } else {
            EXPECT_TRUE(log.text().contains(QStringLiteral("文本翻译结果 %1\n").arg(result)));
        }
    }
}

TEST_F(KeyActions, ATranslationFailureShowsTheErrorAndAnEmptyTextIsDropped)
{
    RVActionManager actions(collaborators());
    QStringList results;
    QList<bool> translated;
    const auto collect = [&](const QString &result, bool ok) {
        results << result;
        translated << ok;
    };
    testsupport::StdoutCapture log;

    // The completion is not called for an empty text either: results later holds one entry, from
    // the second request.
    actions.requestTranslateText(QString(), QStringLiteral("zh"), QStringLiteral("en"), collect);
    EXPECT_TRUE(relay.requests.isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("文本翻译text不能为空：\n")));

    actions.requestTranslateText(QStringLiteral("你好"), QStringLiteral("zh"), QStringLiteral("en"), collect);
    relay.onFailure(HttpError(HttpError::Kind::Transport, QStringLiteral("Connection refused")));
    EXPECT_EQ(results, QStringList { "Connection refused" });
    EXPECT_EQ(translated, QList<bool> { false });
    EXPECT_TRUE(log.text().contains(QStringLiteral("文本翻译失败 Connection refused\n")));

    // With an empty completion the manager has to check before it calls. Both callbacks of the one
    // request are run, so the failure path and the success path are each exercised.
    actions.requestTranslateText(QStringLiteral("你好"), QStringLiteral("zh"), QStringLiteral("en"), {});
    relay.onFailure(HttpError(HttpError::Kind::TimedOut, QStringLiteral("timed out")));
    relay.onSuccess(QJsonObject {});
    EXPECT_EQ(results.size(), 1) << "no completion given, none called";
}

TEST_F(KeyActions, WithoutTheRelayTheCompletionStillReceivesATextToShow)
{
    NullTranslationRelay noRelay;
    RVActionManager::Collaborators parts = collaborators();
    // The same parts as the fixture's, with the relay swapped for one that has no service behind
    // it.
    RVActionManager actions(RVActionManager::Collaborators { .pasteboard = parts.pasteboard,
        .workspace = parts.workspace,
        .keyboard = parts.keyboard,
        .frames = parts.frames,
        .session = parts.session,
        .translationRelay = noRelay,
        .voiceCommands = parts.voiceCommands,
        .outMode = parts.outMode });
    QStringList results;
    testsupport::StdoutCapture log;

    actions.requestTranslateText(QStringLiteral("你好"), QStringLiteral("zh"), QStringLiteral("en"),
        [&results](const QString &result, bool) { results << result; });

    EXPECT_TRUE(results.isEmpty()) << "later, not from inside the call";
    // The answer comes through the Qt event loop, not the manual clock, so the loop has to run for
    // it to arrive.
    EXPECT_TRUE(testsupport::processEventsUntil([&results] { return !results.isEmpty(); }));
    EXPECT_EQ(results, QStringList { "The translation service is not available" });
    EXPECT_TRUE(log.text().contains(QStringLiteral("The translation relay is not available")));
}

TEST_F(KeyActions, OnlyANonEmptyTextGoesToTheVoiceCommands)
{
    RVActionManager actions(collaborators());

    actions.requestMatchingCmd(QString());
    actions.requestMatchingCmd(QStringLiteral("打开计算器"));

    EXPECT_EQ(voiceCommands.texts, QStringList { "打开计算器" });
}

// The WithKeyBoard calls end in synthesised keys or the screen lock, the WithModeIsBlueTooth calls
// in frames to the mouse. The flag does not pick the link here: false and true both produce a BLE
// frame.
TEST_F(KeyActions, KeyboardActionsTypeTheirKeysAndTheMouseTypesItsOwn)
{
    RVActionManager actions(collaborators());

    actions.sendEnterWithKeyBoard();
    actions.sendDelWithKeyBoard();
    actions.sendWindowTabWithKeyBoard();
    actions.sendLockScreeenKeyBoard();
    actions.sendEnterWithModeIsBlueTooth(false);
    actions.sendDelWithModeIsBlueTooth(true);

    EXPECT_EQ(synth.posted, press({}, "Return") + press({}, "BackSpace") + press({ "Alt_L" }, "Tab"));
    EXPECT_EQ(screenLock.locks, 1);
    EXPECT_EQ(ble.frames, QStringList({ "0a05a1002803", "0a05a1002a03" }));
}

TEST_F(KeyActions, ChangeDpiPostsItsNotification)
{
    RVActionManager actions(collaborators());
    QObject observer;
    int posted = 0;
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("HadMKeyDpiChangeNotification"), &observer, [&posted](const QVariant &) { ++posted; });

    actions.changeDpi();

    EXPECT_EQ(posted, 1);
}

// The address is read at the click, so one manager serves all cases. An empty address opens
// nothing, and a file address is refused by its scheme. The https address is opened whole, while
// the log shows it without the query "?ref=app".
TEST_F(KeyActions, TheProductPageOpensOnlyForAWebAddress)
{
    struct Case {
        const char *productUrl;
        const char *logLine;
        QList<QUrl> opened;
    };
    const QList<Case> cases = {
        { "", "打开App主页", {} },
        { "https://example.com/mouse?ref=app", "打开网址：https://example.com/mouse\n",
            { QUrl("https://example.com/mouse?ref=app") } },
        { "file:///usr/bin/xterm", "Not a web address: not opened", {} },
    };
    RVActionManager actions(collaborators());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.productUrl);
        workspace.openedUrls.clear();
        session.mouseInfoItem()->productURL = QString::fromUtf8(c.productUrl);
        testsupport::StdoutCapture log;

        actions.searchButtonShortClickAction();

        EXPECT_EQ(workspace.openedUrls, c.opened);
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(c.logLine))) << qPrintable(log.text());
    }
}

} // namespace
