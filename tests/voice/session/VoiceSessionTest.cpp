/*
 * Plays key presses through a voice session and compares what leaves it: pastes, chat requests and
 * opened addresses. A test starts recognition, reports text through an engine, ends recognition
 * with the release code and calls takeRouted, which runs the event loop, answers translations and
 * turns the recordings into lines. Results pass through the main thread's queue, so their effect
 * shows only after settle or takeRouted. Recorded pastes, translations and addresses are emptied
 * by takeRouted, while the server keeps its requests, so a test that chats more than once passes
 * the earlier count.
 */
#include "base/storage/OrvSqliteTables.h"
#include "device/config/CloudDeviceModel.h"
#include "device/config/DeviceConfigModel.h"
#include "tests/device/config/BuiltinConfigTree.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/voice/session/VoiceSessionRig.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;
using voicetest::VoiceSessionRig;

const QString Baidu = QStringLiteral("https://www.baidu.com/s?wd=");

// One routed action a line, so that a failure shows which differ.
std::string lines(const QStringList &routed)
{
    return routed.join(QLatin1Char('\n')).toStdString();
}

// Models of the configuration tree: one whose device configuration ends voice typing with
// Return, one that does not, and a model whose AI key talks to the chat application.
constexpr qint64 PlainModel = 7;
constexpr qint64 EnterModel = 9;
constexpr qint64 ChatModel = 22;

// One press and what it should route. A row names only what differs from the defaults: voice key
// 21 released as 22, the plain model, the final result after the release, no cloud configuration
// and another application in front.
struct RouteCase {
    const char *name;
    // A function number, not a key code. The two overlap: 23 here is typing with Return, while 23
    // in press is the AI key.
    KeyFunctionNumber keyType;
    qint64 press = 21; // the release is the next code
    bool finalAfterRelease = true;
    qint64 deviceNum = PlainModel;
    bool typingeEnter = false;
    bool cloudModel = false; // a cloud configuration of the device is loaded
    QString tabMark = {}; // the selected web tab's mark
    bool inFront = false; // this application has the keyboard
    bool dialogMode = false;
    QStringList expected = {}; // "paste <text>[ +Return]", "chat <text>", "open <url>"
    bool panelStaysOpen = false;
};

// The three models in the tree differ in number and mark. 22.Chat has the same content as
// 07.Plain, so a chat route cannot come from the mark; only 09.Enter carries TypingEnter.
class VoiceSession : public VoiceSessionRig
{
protected:
    VoiceSession()
    {
        database.createTableWithtableName(OrvSqliteTables::CustomizeCmdList, SearchCmdModel());
        language.setSearchEngine(Baidu);
        language.setAudioLanguage(QStringLiteral("mandarin"));
        tree.addModel(QStringLiteral("07.Plain"), R"({"KeyAction":[{"mark":""}]})");
        tree.addModel(QStringLiteral("09.Enter"), R"({"KeyAction":[{"mark":"TypingEnter"}]})");
        tree.addModel(QStringLiteral("22.Chat"), R"({"KeyAction":[{"mark":""}]})");
        server.setReply("POST", QStringLiteral("/api"), CannedReply { 200, "application/json", "{}" });
        EXPECT_TRUE(server.listen());
        // The port is known only once the server listens, which is why the settings are an
        // optional filled last and not a plain member.
        settings.emplace(QMap<QString, QString> { { "chat/port", QString::number(server.port()) } });
    }

    void useMouse(qint64 deviceNum)
    {
        testsupport::connectMouse(session, deviceNum);
        config.listFilesAndDirectoriesAt(tree.path());
    }

    // "hello world" as an engine builds it: partial text replaced, a result of no kind,
    // then the final result.
    void speak(voicetest::WorkerThreadEngine &engine, const QString &text = QStringLiteral("hello world"))
    {
        // The second report replaces the first: "hel" becomes "hello world", where appending would
        // give "helhello world". The final result is left to the caller, since its place before or
        // after the release is what some tests vary.
        engine.report(text.left(3), AsrResultType::ReplacePartialText);
        engine.report(text, AsrResultType::ReplacePartialText);
        engine.report(QStringLiteral("ignored"), static_cast<AsrResultType>(0));
    }

    // Runs what waits on the main thread's queue, the engines' results included.
    void settle() { QCoreApplication::processEvents(); }

    // What the routing did since the last call; translations are answered first.
    QStringList takeRouted(size_t chatRequestsBefore = 0)
    {
        settle();
        // An answer may ask for the next part's translation.
        for (size_t index = 0; index < actions.requests.size(); ++index) {
            // A copy, because the call may add a request, and a growing list may move the element
            // that holds the running function. The loop goes by index and reads the size again for
            // the same reason.
            auto completion = actions.requests[index].completion;
            completion(QStringLiteral("translated ") + actions.requests[index].arguments.value(0), true);
        }
        actions.requests.clear();
        // Lets anything the completions queued take effect before the pastes are read.
        settle();
        // Lines are grouped by kind, pastes, then chats, then addresses. Order is kept within a
        // kind, but a test cannot tell from the result whether a paste came before a chat.
        QStringList routed;
        for (const QStringList &paste : std::as_const(actions.pasted))
            routed << QStringLiteral("paste ") + paste.value(0) + (paste.value(1).isEmpty() ? "" : " +Return");
        actions.pasted.clear();
        // Waits for one request more than the caller had counted, so after 2 earlier requests it
        // waits for the third. The outcome is not checked, because most callers expect no chat;
        // the loop then adds nothing.
        server.waitForRequests(chatRequestsBefore + 1, 300);
        for (size_t index = chatRequestsBefore; index < server.requests().size(); ++index) {
            const QJsonObject body = QJsonDocument::fromJson(server.requests()[index].body).object();
            routed << QStringLiteral("chat ") + body.value("data").toString() + QStringLiteral(" for ")
                    + body.value("snr").toString();
        }
        for (const QUrl &url : std::as_const(voiceCommands.workspace.openedUrls))
            routed << QStringLiteral("open ") + QString::fromLatin1(url.toEncoded());
        voiceCommands.workspace.openedUrls.clear();
        return routed;
    }

    testsupport::BuiltinConfigTree tree;
    HttpTestServer server;
    std::optional<testsupport::ScopedSettings> settings;
};

// toEncoded writes the space between the two words as %20.
const QString HelloSearch = QStringLiteral("open https://www.baidu.com/s?wd=hello%20world");

// On the AI key, Return has two sources. Without a cloud configuration it follows the device
// configuration's mark, so EnterModel gets Return. With one it needs both the marked tab and this
// application in front: EnterModel with another application in front expects no Return, although
// its own mark would ask for it.
TEST_F(VoiceSession, TheFinalTextIsRoutedByTheKeyFunctionAndTheKey)
{
    const QList<RouteCase> cases = {
        { .name = "voice typing on the voice key", .keyType = 7, .expected = { "paste hello world" } },
        { .name = "voice typing with typingeEnter",
            .keyType = 7,
            .typingeEnter = true,
            .expected = { "paste hello world +Return" } },
        { .name = "chat model, AI key released: the chat application, whatever typingeEnter says",
            .keyType = 7,
            .press = 23,
            .deviceNum = ChatModel,
            .typingeEnter = true,
            .expected = { "chat hello world for SN-22" } },
        { .name = "chat model, AI key still held: pasted",
            .keyType = 7,
            .press = 23,
            .finalAfterRelease = false,
            .deviceNum = ChatModel,
            .expected = { "paste hello world" } },
        { .name = "AI key of another mouse without a cloud configuration nor Return",
            .keyType = 7,
            .press = 23,
            .expected = { "paste hello world" } },
        { .name = "AI key: the device configuration asks for Return",
            .keyType = 7,
            .press = 23,
            .deviceNum = EnterModel,
            .expected = { "paste hello world +Return" } },
        { .name = "AI key, cloud configuration: the marked tab and this application in front",
            .keyType = 7,
            .press = 23,
            .deviceNum = EnterModel,
            .cloudModel = true,
            .tabMark = "TypingEnter",
            .inFront = true,
            .expected = { "paste hello world +Return" } },
        { .name = "AI key, cloud configuration: another application in front",
            .keyType = 7,
            .press = 23,
            .deviceNum = EnterModel,
            .cloudModel = true,
            .tabMark = "TypingEnter",
            .expected = { "paste hello world" } },
        { .name = "AI key, cloud configuration: the tab is not marked",
            .keyType = 7,
            .press = 23,
            .cloudModel = true,
            .inFront = true,
            .expected = { "paste hello world" } },
        { .name = "voice typing with Return", .keyType = 23, .expected = { "paste hello world +Return" } },
        { .name = "voice search runs a voice command", .keyType = 16, .expected = { HelloSearch } },
        { .name = "voice translation pastes the translation",
            .keyType = 8,
            .press = 25,
            .expected = { "paste translated hello world" } },
        { .name = "voice translation in dialog mode pastes nothing and keeps the panel",
            .keyType = 8,
            .press = 25,
            .dialogMode = true,
            .expected = {},
            .panelStaysOpen = true },
        { .name = "another function only shows the text", .keyType = 11, .expected = {} },
    };
    // The rows share one fixture, so each sets the mouse, the language flags, the cloud model, the
    // tab and inFront again, even to their defaults. Otherwise a cloud row would change the route
    // of the rows after it.
    for (const RouteCase &row : cases) {
        SCOPED_TRACE(row.name);
        useMouse(row.deviceNum);
        language.setTypingeEnter(row.typingeEnter);
        language.setDialogMode(row.dialogMode);
        session.setDeviceModel(row.cloudModel ? std::make_shared<CloudDeviceModel>() : nullptr);
        DeviceConfigModel tab;
        tab.mark = row.tabMark.isEmpty() ? QStringList() : QStringList { row.tabMark };
        config.setTabModel(tab);
        inFront = row.inFront;
        // The server keeps the requests of earlier rows; from this count on they are this row's.
        const size_t chatRequests = server.requests().size();

        voiceSession.startSpeechRecognition(row.keyType, row.press);
        speak(dictationEngine);
        // The final result carries no text: the words came before it as partial text, and it only
        // ends the utterance.
        if (!row.finalAfterRelease)
            dictationEngine.report(QString(), AsrResultType::FinalResult);
        // Delivers the results while the key is still held. Without this turn, an early final
        // result would still be queued at the release, and the row with the held AI key would not
        // test what it names.
        settle();
        // In dialog mode the words go to the translate layout's own view.
        if (!row.dialogMode) {
            EXPECT_EQ(panel.getOrResultStr(), QStringLiteral("hello world"));
        }
        // A release is the press code plus one: 23 ends as 24, 25 as 26.
        voiceSession.endSpeechRecognition(row.press + 1);
        if (row.finalAfterRelease)
            dictationEngine.report(QString(), AsrResultType::FinalResult);
        EXPECT_EQ(lines(takeRouted(chatRequests)), lines(row.expected));
        // Comes after takeRouted, which has let the final result and any translation run; before
        // that the panel's state would not be settled.
        EXPECT_EQ(panel.window()->isVisible(), row.panelStaysOpen);
    }
}

// A dictation longer than the service's utterance ends one utterance while the key is
// held and goes on; the final after the release routes only what came since.
TEST_F(VoiceSession, ALongDictationRoutesEachPartOnce)
{
    // The four functions take the same script: "hello" and a final result while held, then "
    // world" and a final result after the release. The second part must be " world" and not "hello
    // world".
    for (const KeyFunctionNumber keyType : { 7, 23, 16, 8 }) {
        SCOPED_TRACE(keyType);
        voiceSession.startSpeechRecognition(keyType, 21);
        dictationEngine.report(QStringLiteral("hello"), AsrResultType::AppendConfirmedText);
        dictationEngine.report(QString(), AsrResultType::FinalResult);
        // Routes the first part while the key is down, before more text arrives.
        settle();
        dictationEngine.report(QStringLiteral(" world"), AsrResultType::AppendConfirmedText);
        voiceSession.endSpeechRecognition(22);
        dictationEngine.report(QString(), AsrResultType::FinalResult);
        // A second final with nothing new routes nothing.
        dictationEngine.report(QString(), AsrResultType::FinalResult);
        const QStringList routed = takeRouted();
        // The space before "world" shows how a part is treated. A search drops it, giving
        // wd=world. A paste keeps it, so that the two pastes join as "hello world", and a
        // translation keeps it too, hence the two spaces after "translated".
        if (keyType == 16)
            EXPECT_EQ(lines(routed),
                lines({ "open https://www.baidu.com/s?wd=hello", "open https://www.baidu.com/s?wd=world" }));
        else if (keyType == 8)
            EXPECT_EQ(routed, QStringList({ "paste translated hello", "paste translated  world" }));
        else
            EXPECT_EQ(routed,
                QStringList({ QStringLiteral("paste hello") + (keyType == 23 ? " +Return" : ""),
                    QStringLiteral("paste  world") + (keyType == 23 ? " +Return" : "") }));
    }
}

// The three English codes use the system engine, which needs no network; mandarin uses the
// dictation engine.
TEST_F(VoiceSession, EachSessionChoosesItsEngineByTheRecognitionLanguage)
{
    const QList<std::pair<QString, bool>> languages = {
        { "en_us", true },
        { "english", true },
        { "en", true },
        { "mandarin", false },
    };
    for (const auto &[code, offline] : languages) {
        SCOPED_TRACE(qPrintable(code));
        language.setAudioLanguage(code);
        // Asked before the press starts, so the answer must follow the language just set and not
        // the engine of the previous round.
        EXPECT_EQ(voiceSession.engineNeedsNetwork(), !offline);
        voiceSession.startSpeechRecognition(7, 21);
        AudioAsrSuperService *chosen = offline ? static_cast<AudioAsrSuperService *>(&systemEngine) : &dictationEngine;
        EXPECT_EQ(voiceSession.asrService(), chosen);
        // Starting a press gives the chosen engine a delegate to report to.
        EXPECT_NE(chosen->delagate(), nullptr);
        voiceSession.endSpeechRecognition(22);
    }
    // Three languages began the system engine and one the dictation engine; the four releases
    // ended four recognitions, with none ended twice.
    EXPECT_EQ(systemEngine.begun, 3);
    EXPECT_EQ(dictationEngine.begun, 1);
    EXPECT_EQ(systemEngine.ended + dictationEngine.ended, 4);
}

TEST_F(VoiceSession, AResultQueuedWhenTheNextPressStartsRoutesAsItsOwnPressAsked)
{
    // The last press's words and its final wait on the main queue when the next one starts.
    voiceSession.startSpeechRecognition(23, 21);
    speak(dictationEngine, QStringLiteral("first"));
    voiceSession.endSpeechRecognition(22);
    dictationEngine.report(QString(), AsrResultType::FinalResult);
    // No settle comes before this line, so "first" and its final result are still queued while the
    // session already has function 7. If routing read the current function, the paste would lack
    // Return.
    voiceSession.startSpeechRecognition(7, 21);
    EXPECT_EQ(lines(takeRouted()), "paste first +Return") << "by the function of the press that said it";
    // The late words must not be written into the panel that this press has just cleared.
    EXPECT_EQ(panel.getOrResultStr(), QString()) << "the next press's panel";

    speak(dictationEngine, QStringLiteral("second"));
    voiceSession.endSpeechRecognition(22);
    dictationEngine.report(QString(), AsrResultType::FinalResult);
    // The text is "second" and not "firstsecond": nothing of the earlier utterance is carried
    // over.
    EXPECT_EQ(lines(takeRouted()), "paste second");
}

// The language chose the other engine for the next press: what the earlier engine still
// says belongs to the earlier press.
TEST_F(VoiceSession, ALateResultOfTheEarlierPresssEngineRoutesAsThatPress)
{
    voiceSession.startSpeechRecognition(23, 21);
    speak(dictationEngine, QStringLiteral("first"));
    voiceSession.endSpeechRecognition(22);
    // The engine is chosen when a press starts, so this affects only the next one.
    language.setAudioLanguage(QStringLiteral("en_us"));
    voiceSession.startSpeechRecognition(7, 21);
    // The second press runs on the system engine, so the dictation engine still reports for the
    // first. " words" is added to "first", and the final result routes "first words" with the
    // Return of function 23.
    dictationEngine.report(QStringLiteral(" words"), AsrResultType::AppendConfirmedText);
    dictationEngine.report(QString(), AsrResultType::FinalResult);
    speak(systemEngine, QStringLiteral("second"));
    settle();
    // Both engines have reported by now, and the panel shows only the words of the press that
    // holds it.
    EXPECT_EQ(panel.getOrResultStr(), QStringLiteral("second"));
    voiceSession.endSpeechRecognition(22);
    systemEngine.report(QString(), AsrResultType::FinalResult);
    // The first press ended its utterance earlier, so its paste comes first.
    EXPECT_EQ(lines(takeRouted()), lines({ "paste first words +Return", "paste second" }));
}

// In dialog mode a voice translation is only shown, in the panel that the next press holds
// by now: a late one is neither shown there nor pasted.
TEST_F(VoiceSession, ALateVoiceTranslationInDialogModeLeavesTheNextPressAlone)
{
    language.setDialogMode(true);
    voiceSession.startSpeechRecognition(8, 25);
    speak(dictationEngine, QStringLiteral("first"));
    voiceSession.endSpeechRecognition(26);
    // Taken before the next press starts on the same engine, because that press may give the
    // engine another delegate. Through this one the late results below still arrive as the first
    // press's.
    const std::shared_ptr<AudioAsrSuperServiceDelegate> firstPress = dictationEngine.delagate();
    voiceSession.startSpeechRecognition(7, 21);
    speak(dictationEngine, QStringLiteral("second"));
    firstPress->backAudioIdentificationText(QStringLiteral(" words"), AsrResultType::AppendConfirmedText);
    firstPress->backAudioIdentificationText(QString(), AsrResultType::FinalResult);
    settle();
    // Must stand before takeRouted, which answers the requests and clears them.
    EXPECT_TRUE(actions.requests.empty()) << "a translation was asked for";
    EXPECT_EQ(panel.getOrResultStr(), QStringLiteral("second"));

    voiceSession.endSpeechRecognition(22);
    dictationEngine.report(QString(), AsrResultType::FinalResult);
    // Dialog mode is still on here, yet typing pastes as usual; only the translation is held back.
    EXPECT_EQ(lines(takeRouted()), "paste second");
}

// A result is put on the queue even when the caller is already on the main thread, so a caller
// never sees the panel or the pastes change during its own call.
TEST_F(VoiceSession, ResultsWaitForTheMainQueueEvenFromTheMainThread)
{
    voiceSession.startSpeechRecognition(23, 21);
    // Calls the session directly, with no engine between. The key is never released in this test,
    // so the paste also shows that a final result routes while the key is held.
    voiceSession.backAudioIdentificationText(QStringLiteral("now"), AsrResultType::FinalResult);
    EXPECT_EQ(panel.getOrResultStr(), QString());
    EXPECT_TRUE(actions.pasted.isEmpty());
    settle();
    EXPECT_EQ(lines(takeRouted()), "paste now +Return");
}

TEST_F(VoiceSession, AnEndWithoutAStartOnlyHidesThePanelAndLogs)
{
    testsupport::StdoutCapture capture;
    // The panel is shown first, so that the check below can see it being hidden.
    panel.showWindow(SpeechWindow::ScreenText, false);
    voiceSession.endSpeechRecognition(22);
    EXPECT_FALSE(panel.window()->isVisible());
    // With no recognition under way, neither engine may be told to end one.
    EXPECT_EQ(systemEngine.ended + dictationEngine.ended, 0);
    // The expected log line says that the recording's storage file does not exist.
    EXPECT_TRUE(capture.text().contains(QStringLiteral("录音存储文件不存在"))) << qPrintable(capture.text());
}

// The session takes the one panel over from a screen-text translation.
TEST_F(VoiceSession, ASessionLaysThePanelOutAnew)
{
    panel.showWindow(SpeechWindow::ScreenText, false);
    // Leaves text in the panel, so that the empty text after the start proves it was cleared.
    panel.setRpdText(QStringLiteral("recognised on screen"));
    voiceSession.startSpeechRecognition(8, 25);
    // Function 8 selects the translation layout in place of the screen-text one.
    EXPECT_EQ(panel.windowModel(), SpeechWindow::VoiceTranslation);
    EXPECT_EQ(panel.getOrResultStr(), QString());
    EXPECT_TRUE(panel.window()->isVisible());
}

TEST_F(VoiceSession, TheTranslationBlockPastesWithoutReturn)
{
    // The panel must hold a callback although no press has started. The assertion stops the test
    // here, since calling an empty function would throw.
    ASSERT_TRUE(panel.block());
    panel.block()(QStringLiteral("Hallo"));
    // The text given to the callback is pasted as it stands, with no Return.
    EXPECT_EQ(lines(takeRouted()), "paste Hallo");
}

} // namespace
