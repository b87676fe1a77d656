/*
 * Drives a screen capture from the mouse drag to the translated text in the panel, with a local
 * HTTP server playing both the recognition service and the translation relay. The fixture builds
 * the application root over fake services and a real screen capture. A test sets canned replies,
 * calls recogniseASelection() and waits for requests, widget text or log lines before it checks
 * the outcome. Replies can be held back and released later, which is how the tests put a late
 * answer after a newer action.
 */
#include "app/shell/ApplicationRoot.h"
#include "base/prefs/NepLocalizedString.h"
#include "device/config/KeyFunctionNumber.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "tests/device/stats/PageScriptEngine.h"
#include "tests/platform/linux/X11Pointer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/QtMessageRecorder.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/translate/window/OtherProgramWindow.h"
#include "translate/region/ScreenRegionSelector.h"
#include "voice/panels/SpeechParsingManager.h"
#include "voice/session/AudioMonitorServiceManger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::CannedReply;

const QString OcrPath = QStringLiteral("/rest/2.0/ocr/v1/general_basic");
const QString RelayPath = QStringLiteral("/translate/gTranslateV2");
const QString Token = QStringLiteral("24.token-of-the-test.2592000.1700000000.282335-123");

// Brings images to one pixel format and a ratio of 1, so that comparing two of them with == is
// about their pixels and not about how each was grabbed.
QImage comparable(const QImage &image)
{
    QImage plain = image.convertToFormat(QImage::Format_RGB32);
    plain.setDevicePixelRatio(1);
    return plain;
}

// Builds the recognition reply from plain lines: "a" and "b" give
// {"words_result":[{"words":"a"},{"words":"b"}]}.
QByteArray recognitionOf(const QStringList &lines)
{
    QJsonArray words;
    for (const QString &line : lines)
        words.append(QJsonObject { { "words", line } });
    return QJsonDocument(QJsonObject { { "words_result", words } }).toJson(QJsonDocument::Compact);
}

// Takes a JSON value instead of a string so that a test can also put something that is no text,
// such as a number, where the translation belongs.
QByteArray relayTranslationOf(const QJsonValue &text)
{
    const QJsonObject translations { { "translations", QJsonArray { QJsonObject { { "translatedText", text } } } } };
    return QJsonDocument(QJsonObject { { "resp_code", 0 }, { "datas", QJsonObject { { "data", translations } } } })
        .toJson(QJsonDocument::Compact);
}

// Reads a form-encoded request body as a query string with its percent escapes decoded. If a key
// came twice, the later value would replace the earlier one in the map.
QMap<QString, QString> formFields(const testsupport::RecordedRequest &request)
{
    QMap<QString, QString> fields;
    for (const auto &[key, value] : QUrlQuery(QString::fromLatin1(request.body)).queryItems(QUrl::FullyDecoded))
        fields.insert(key, value);
    return fields;
}

// The capture as the application wires it, over another program's pattern on the test's X
// server; the OCR service and the translation relay on 127.0.0.1.
class ScreenRegionOcr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so without a display
        // nothing goes on to drive the pointer.
        ASSERT_TRUE(pointer.isOpen()) << "needs an X server (DISPLAY)";
        ASSERT_TRUE(server.listen());
        // Both base addresses lead to the same local server, so recognition and translation
        // requests land in one list in the order they arrive. This comes after listen(), which the
        // port depends on.
        settings.emplace(QMap<QString, QString> { { "ocr/base", QStringLiteral("http://") + server.hostAndPort() },
            { "relay/base", QStringLiteral("http://") + server.hostAndPort() } });
        // Set in advance because the tests expect the recognition to be the first request the
        // server sees, carrying this very token.
        LanguageManger::sharedLanguageManger().setAccessToken(Token);
        // The script engine stands in for the web page and records the calls made to it; the tests
        // read the usage events from page.calls().
        DeviceConfigManger::sharedDeviceConfigManger().setWebView(&page);
        // The default relay answer for tests that do not set their own. Its resp_code is the
        // string "0", while relayTranslationOf() sends the number 0.
        server.setReply("POST", RelayPath,
            { 200, "application/json",
                R"({"resp_code":"0","datas":{"data":{"translations":[{"translatedText":"done"}]}}})" });
        // The pattern covers the whole screen, so the selected region has content that shows
        // whether the right pixels were captured.
        ASSERT_TRUE(pattern.show(QRect(QPoint(0, 0), screenSize()), testsupport::OtherProgramWindow::Fill::Pattern));
        testsupport::processEventsFor(100);
    }

    void TearDown() override
    {
        // The selector and the panel are references to shared instances, so their windows are
        // hidden explicitly instead of being left to the fixture's destruction.
        selector.hiden();
        panel.hiden();
        pattern.close();
    }

    static QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

    static platform::Services services()
    {
        platform::Services made = platform::makeFakeServices();
        // The one service that is not a fake: the pixels have to come from the X server for the
        // comparison with the grabbed region to mean something.
        made.screenCapture = std::make_unique<platform::RootWindowScreenCapture>();
        return made;
    }

    static ApplicationRoot::Paths paths()
    {
        // User defaults, database and documents go into a temporary folder, which keeps a run away
        // from the user's own data; only the resources are the standard ones.
        const QString folder = testsupport::makeTemporaryFolder(QStringLiteral("root"));
        return { folder + QStringLiteral("/UserDefaults.json"), folder + QStringLiteral("/database.sqlite"),
            ApplicationRoot::standardPaths().resources, folder + QStringLiteral("/Documents") };
    }

    // Opens the capture, drags (100, 100) to (300, 200) and clicks the bar's recognise button.
    void recogniseASelection()
    {
        // Parks the pointer away from the region to be selected and lets that movement be
        // processed before the capture opens.
        pointer.moveTo({ 960, 540 });
        testsupport::processEventsFor(50);
        selector.show();
        // The drag consists of real pointer events, which would reach the window below if the
        // capture's own were not on screen yet.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return selector.panel()->windowHandle()->isExposed(); }));
        pointer.drag({ 100, 100 }, { 300, 200 }, 4);
        // The bar with the recognise button exists only after the selection, so its pointer is
        // what tells that the drag has been handled.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return selector.operaView() != nullptr; }));
        QTest::mouseClick(selector.operaView()->button(ScreenshotOperaView::Recognise), Qt::LeftButton);
    }

    QString localized(const QString &text)
    {
        return NepLocalizedString::nepAppLocalizedString(
            text, LanguageManger::sharedLanguageManger(), LocalizedStringTables::shared());
    }
    bool toastShows(const QString &text)
    {
        // The window is tested first, as it may be null while no toast has been shown.
        return toast.window() && toast.window()->isVisible() && toast.textBtn()->text() == text;
    }

    testsupport::X11Pointer pointer;
    // Declared before root, which is constructed with it; members are destroyed in reverse order,
    // so the services are still there while root goes.
    platform::Services platform = services();
    ApplicationRoot root { platform, paths() };
    ScreenRegionSelector &selector = ScreenRegionSelector::sharedScreenRegionSelector();
    SpeechParsingManager &panel = SpeechParsingManager::sharedSpeechParsingManager();
    RVToastManager &toast = RVToastManager::sharedRVToastManager();
    testsupport::HttpTestServer server;
    // Filled in SetUp() because the values need the server's port, which is not known when the
    // members are constructed.
    std::optional<testsupport::ScopedSettings> settings;
    testsupport::PageScriptEngine page;
    testsupport::OtherProgramWindow pattern;
};

TEST_F(ScreenRegionOcr, TheLinesOfTheDraggedRegionAreShownAndTranslatedInThePanel)
{
    // Grabbed before the capture draws anything on the screen. The drag spans x 100 to 300 and y
    // 100 to 200; leaving out the edge lines gives columns 101 to 299 and rows 101 to 199, hence
    // 199 by 99.
    const QImage before = comparable(platform.screenCapture->grabRect(QRect(101, 101, 199, 99)));
    server.setReply("POST", OcrPath,
        { 200, "application/json", R"({"words_result":[{"words":"第一行"},{"words":"second"},{"words":"third"}]})" });

    recogniseASelection();
    EXPECT_TRUE(toastShows(localized(QStringLiteral("正在识别,请稍后..."))));
    // The first request is the recognition and the second the relay's, sent once the text is
    // known.
    ASSERT_TRUE(server.waitForRequests(2));

    const testsupport::RecordedRequest &ocr = server.requests()[0];
    EXPECT_EQ(ocr.path, OcrPath);
    EXPECT_EQ(ocr.query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded), Token);
    const QMap<QString, QString> fields = formFields(ocr);
    // With no recognition language chosen the service is asked to detect it, and the two fields
    // exclude each other.
    EXPECT_EQ(fields.value("detect_language"), "true");
    EXPECT_FALSE(fields.contains("language_type"));
    QImage uploaded;
    ASSERT_TRUE(uploaded.loadFromData(QByteArray::fromBase64(fields.value("image").toLatin1()), "JPEG"));
    // JPEG is lossy, so of the uploaded image only the size is checked; the exact pixels are
    // compared on the selector's own copy below.
    EXPECT_EQ(uploaded.size(), QSize(199, 99));
    EXPECT_TRUE(comparable(selector.capImage()) == before);

    // Each recognised line is followed by a newline, the last one too, and the relay receives the
    // same text as the panel shows.
    const QString text = QStringLiteral("第一行\nsecond\nthird\n");
    EXPECT_EQ(panel.windowModel(), SpeechWindow::ScreenText);
    EXPECT_TRUE(panel.window()->isVisible());
    EXPECT_EQ(panel.views().recoTextView->toPlainText(), text);
    const QJsonObject relayed = QJsonDocument::fromJson(server.requests()[1].body).object();
    EXPECT_EQ(server.requests()[1].path, RelayPath);
    EXPECT_EQ(relayed.value("q").toString(), text);
    EXPECT_EQ(relayed.value("target").toString(), LanguageManger::sharedLanguageManger().orcToLanguage());
    // The relay's request has been seen by now, but its reply still has to travel back and be
    // shown, hence the wait.
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return panel.views().transTextView->toPlainText() == "done"; }));
    EXPECT_FALSE(toast.window()->isVisible());

    const QList<testsupport::PageScriptEngine::Call> events = page.calls();
    // One successful capture gives exactly one usage event, whose start time is the one the
    // selector noted.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, "pavex_event_function");
    EXPECT_EQ(events[0].fields.value("pavex_stat_function").toString(), QStringLiteral("截屏翻译"));
    EXPECT_EQ(events[0].fields.value("pavex_data_start").toString(), selector.startTimeStr());
    EXPECT_TRUE(events[0].fields.value("pavex_data_duration").canConvert<double>());
    EXPECT_GE(events[0].fields.value("pavex_data_duration").toDouble(), 0.0);
}

TEST_F(ScreenRegionOcr, AChosenRecognitionLanguageIsSentInsteadOfDetection)
{
    LanguageManger::sharedLanguageManger().setOrcFromLanguage(QStringLiteral("ENG"));
    // An empty result is enough here, as only the request's fields are examined.
    server.setReply("POST", OcrPath, { 200, "application/json", R"({"words_result":[]})" });
    recogniseASelection();
    ASSERT_TRUE(server.waitForRequests(1));
    const QMap<QString, QString> fields = formFields(server.requests()[0]);
    EXPECT_EQ(fields.value("language_type"), "ENG");
    EXPECT_FALSE(fields.contains("detect_language"));
}

TEST_F(ScreenRegionOcr, NoTextGivesItsNoticeAndADroppedConnectionHidesTheToast)
{
    // The flag tells the two outcomes apart: true expects the notice of empty content, false
    // expects the toast to vanish. An error reported with status 200 counts as empty content,
    // while a status of 500 ends like a dropped connection.
    const struct {
        const char *name;
        CannedReply reply;
        bool empty;
    } cases[] = {
        { "no words", { 200, "application/json", R"({"words_result":[],"words_result_num":0})" }, true },
        { "an error reply", { 200, "application/json", R"({"error_code":110,"error_msg":"Access token invalid"})" },
            true },
        { "a dropped connection", { 200, "application/json", "", 0, true }, false },
        { "a server error", { 500, "application/json", R"({"error_code":282000,"error_msg":"internal error"})" },
            false },
    };
    // Lives across the four cases, so the check after the loop covers the messages of them all.
    testsupport::QtMessageRecorder qt;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("POST", OcrPath, c.reply);
        // The server keeps the requests of earlier cases, so the wait is for one more than there
        // were: 1, 2, 3 and then 4.
        const size_t sent = server.requests().size();
        recogniseASelection();
        ASSERT_TRUE(server.waitForRequests(sent + 1));
        const QString empty = localized(QStringLiteral("识别内容为空"));
        EXPECT_TRUE(testsupport::processEventsUntil(
            [&] { return c.empty ? toastShows(empty) : !toast.window()->isVisible(); }));
        EXPECT_FALSE(panel.window() && panel.window()->isVisible());
        EXPECT_TRUE(page.calls().isEmpty());
        // Clears the notice so that the next case starts without it.
        toast.hidden();
    }
    for (const testsupport::RecordedRequest &request : server.requests())
        EXPECT_EQ(request.path, OcrPath) << "nothing goes to the relay";
    EXPECT_EQ(qt.containing(QStringLiteral("must only be called once")), QStringList()) << "a reply fails once";
}

TEST_F(ScreenRegionOcr, AnEarlierCapturesLateRecognitionLeavesTheNewerTextAndItsTranslation)
{
    CannedReply earlier { 200, "application/json", recognitionOf({ QStringLiteral("the region left behind") }) };
    // The server receives the request but keeps its reply until releaseHeldReplies(), which makes
    // the first capture's answer arrive last.
    earlier.held = true;
    server.setReply("POST", OcrPath, earlier);
    recogniseASelection();
    ASSERT_TRUE(server.waitForRequests(1));
    // Replaces the reply for later requests; the held one keeps its own text, which the late
    // arrival below depends on.
    server.setReply("POST", OcrPath, { 200, "application/json", recognitionOf({ QStringLiteral("the region now") }) });
    recogniseASelection();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return panel.views().transTextView->toPlainText() == "done"; }));
    ASSERT_EQ(server.requestsFor(RelayPath), 1);

    // Started only now, so the log holds what the late reply causes and nothing of the newer
    // capture's translation.
    testsupport::StdoutCapture log;
    server.releaseHeldReplies();
    // Waiting for this line proves that the late reply was handled. The checks below expect
    // unchanged text and would pass too early without it.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.text().contains(QStringLiteral("The recognition of an earlier capture is dropped")); }));

    EXPECT_EQ(panel.views().recoTextView->toPlainText(), QStringLiteral("the region now\n"));
    EXPECT_EQ(panel.views().transTextView->toPlainText(), QStringLiteral("done"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("语言code"))) << "no translation is asked for the older text";
    EXPECT_EQ(page.calls().size(), 1) << "one usage event, for the newer capture";
}

TEST_F(ScreenRegionOcr, ARelayReplyWithoutATextIsShownAndLoggedAsAFailure)
{
    server.setReply("POST", OcrPath, { 200, "application/json", recognitionOf({ QStringLiteral("hello") }) });
    // 42 is a JSON number where a string is expected, in a reply that is otherwise well formed and
    // successful.
    server.setReply("POST", RelayPath, { 200, "application/json", relayTranslationOf(42) });
    testsupport::StdoutCapture log;
    recogniseASelection();
    const QString noTranslation = QStringLiteral("The reply holds no translation");
    // The failure message takes the place of the translation in the panel, so the wait is on that
    // very text.
    ASSERT_TRUE(testsupport::processEventsUntil([&] {
        return panel.views().transTextView->toPlainText() == noTranslation;
    })) << qPrintable(panel.views().transTextView->toPlainText());
    EXPECT_TRUE(log.text().contains(QStringLiteral("文本翻译失败 ") + noTranslation));
    EXPECT_FALSE(log.text().contains(QStringLiteral("文本翻译结果")));
}

TEST_F(ScreenRegionOcr, ADenseScreenLogsItsTextAndTranslationCutShort)
{
    // About 3 MB of recognised text, and a translation of about 1 MB.
    QStringList lines;
    // Each line is padded to 100 characters, so 30000 of them make 3,000,000 before the JSON
    // around them.
    for (int line = 0; line < 30000; ++line)
        lines << QStringLiteral("line %1 of a dense screen, ").arg(line).leftJustified(100, QLatin1Char('x'));
    const QByteArray recognition = recognitionOf(lines);
    // 11 characters repeated 100000 times, 1,100,000 in all.
    const QString translation = QStringLiteral("translated ").repeated(100000);
    server.setReply("POST", OcrPath, { 200, "application/json", recognition });
    server.setReply("POST", RelayPath, { 200, "application/json", relayTranslationOf(translation) });
    testsupport::StdoutCapture log;
    recogniseASelection();
    // Allows more time than the other waits, because megabytes pass through the server, the parser
    // and the text views.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return panel.views().transTextView->toPlainText() == translation; }, 20000));

    const QString logged = log.text();
    // The limit is 16384 bytes, under a hundredth of the recognised text, so logging either text
    // in full would exceed it.
    EXPECT_LT(logged.toUtf8().size(), 16 * 1024) << "for " << recognition.size() << " bytes recognised";
    EXPECT_TRUE(logged.contains(QStringLiteral("识别成功---")));
    // Cutting keeps the beginning: the log still shows how the translation starts.
    EXPECT_TRUE(logged.contains(QStringLiteral("文本翻译结果 translated ")));
}

// A voice press that takes the panel while the recognition runs keeps it: the recognised
// text is dropped, and the press's own text stays in the panel and is typed at the release.
TEST_F(ScreenRegionOcr, AVoicePressThatTookThePanelKeepsItAndTypesItsText)
{
    LanguageManger::sharedLanguageManger().setAudioLanguage(QStringLiteral("en_us"));
    // Held, so that the recognition is still under way when the voice press begins.
    server.setReply("POST", OcrPath, { .body = recognitionOf({ QStringLiteral("on the screen") }), .held = true });
    recogniseASelection();
    ASSERT_TRUE(server.waitForRequests(1));

    // The cast is valid because services() starts from makeFakeServices() and replaces only the
    // screen capture.
    auto &recognizer = static_cast<platform::FakeSpeechRecognizer &>(*platform.speechRecognizer);
    AudioMonitorServiceManger &voice = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    voice.startSpeechRecognition(KeyFunction::VoiceTyping, 21);
    ASSERT_EQ(recognizer.taskCount(), 1);
    recognizer.answer(0, { QStringLiteral("hello world"), false, {} });
    const auto pressText = [&] { return panel.views().textView->toPlainText(); };
    // The press's text has to be in the panel before the held reply is released, otherwise the
    // order under test would not be certain.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return pressText() == QLatin1String("hello world"); }));

    testsupport::StdoutCapture log;
    server.releaseHeldReplies();
    // The log line shows that the recognition came back and was turned away; only then does
    // unchanged panel text say anything.
    ASSERT_TRUE(testsupport::processEventsUntil(
        [&] { return log.text().contains(QStringLiteral("a voice press has taken the speech panel")); }));
    EXPECT_EQ(panel.windowModel(), SpeechWindow::VoiceInput);
    EXPECT_EQ(pressText(), QStringLiteral("hello world"));
    // The single request is the recognition itself; a second one would be the relay's.
    EXPECT_EQ(server.requests().size(), 1u) << "nothing was sent for translation";

    // The release comes after the recognition was dropped, and the answer that follows it has its
    // flag set to true, unlike the one during the press.
    voice.endSpeechRecognition(22);
    recognizer.answer(0, { QStringLiteral("hello world"), true, {} });
    const auto &pasteboard = static_cast<const platform::FakePasteboard &>(*platform.pasteboard);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return !pasteboard.writes.isEmpty(); }));
    // Exactly one write with the spoken text: the text from the screen must not reach the
    // pasteboard, nor the spoken text twice.
    EXPECT_EQ(pasteboard.writes, QStringList { QStringLiteral("hello world") });
}

} // namespace
