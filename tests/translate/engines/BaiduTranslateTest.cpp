/*
 * Drives the Baidu engine against a local server and checks what it sends, how it turns replies
 * into results and what it answers without a request. A test sets a canned reply, calls the engine
 * and runs the event loop until the completion has been called. It then compares the captured
 * answer with the form fields the server recorded. Calls that should answer at once skip the
 * waiting helper, so that a late answer would show.
 */
#include "translate/engines/BaiduTranslate.h"
#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/InterfaceTextTables.h"
#include "base/prefs/LanguageManger.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/OrvSqliteOperation.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeSystemLocale.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "tests/translate/engines/EngineAnswers.h"
#include "tests/ui/kit/FakeDesktopAppearance.h"
#include "translate/snapshot/Image.h"
#include "translate/window/NormalResultView.h"
#include "translate/window/ResultView.h"
#include "ui/kit/TextView.h"

#include <QLabel>
#include <QPainter>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace
{

using testsupport::CannedReply;
using testsupport::HttpTestServer;
using testsupport::RecordedRequest;

const QString BaiduPath = QStringLiteral("/api/trans/vip/translate");
const QString StatisticsPath = QStringLiteral("/api/api-product/statistics/save");

// Decodes a form body into a map; a repeated key keeps its last value. QUrlQuery does not turn a
// plus sign into a space, so a space in the text must arrive as %20 to compare equal.
QMap<QString, QString> formFields(const RecordedRequest &request)
{
    QMap<QString, QString> fields;
    for (const auto &[key, value] : QUrlQuery(QString::fromLatin1(request.body)).queryItems(QUrl::FullyDecoded))
        fields.insert(key, value);
    return fields;
}

// The engine on the request manager of the application, with the Baidu service and the
// maker's API (for the statistics) on one local HTTPS server.
class BaiduTranslateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server must listen first, because its host and port go into the addresses below.
        ASSERT_TRUE(server.listen());
        const QString https = QStringLiteral("https://") + server.hostAndPort();
        settings.emplace(QMap<QString, QString> {
            { "tls/extraCaCertificates", testsupport::testTlsMaterial().caCertificatePath },
            { "baiduTranslate/base", https },
            { "baiduTranslate/appId", "20240305000000001" },
            { "baiduTranslate/secretKey", "TestSecretKey0123456" },
        });
        requests.setBaseUrl(https + QStringLiteral("/api"));
        // The statistics path gets a fixed reply here, so tests need to set just the translation
        // reply.
        server.setReply("POST", StatisticsPath, CannedReply { 200, "application/json", R"({"resp_code":"0"})" });
    }

    void reply(const CannedReply &canned) { server.setReply("POST", BaiduPath, canned); }

    // Filters by path so that statistics requests do not disturb the counts, and keeps the
    // server's order, which makes back() the latest translation.
    std::vector<RecordedRequest> translationRequests() const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.path == BaiduPath)
                found.push_back(request);
        }
        return found;
    }

    // Translates and waits for the answer.
    TranslateAnswer translated(const std::function<void(Translate::TranslateCompletion)> &translate)
    {
        // completion() captures this object's address, so it has to stay in place until the engine
        // has answered.
        TranslateAnswer answer;
        translate(answer.completion());
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. On a timeout the answer comes back with calls at 0 and the caller's own
        // checks fail too.
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return answer.calls > 0; }));
        // A second answer would come on the same turn of the loop.
        testsupport::processEventsFor(50);
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }

    // Members are built in this order and destroyed in reverse: the engine comes last because it
    // refers to the request manager and the language manager, which in turn refer to the members
    // above them.
    HttpTestServer server;
    // Filled in SetUp, once the server's port is known. The engine already exists by then, so it
    // has to see settings that change after its construction.
    std::optional<testsupport::ScopedSettings> settings;
    platform::FakeSystemLocale locale;
    RVUserInfoData session;
    UserDefaults defaults { testsupport::makeTemporaryFolder(QStringLiteral("baidu"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation database { testsupport::makeTemporaryFolder(QStringLiteral("baidu-database"))
        + QStringLiteral("/database.sqlite") };
    NoInterfaceTexts texts;
    DeviceConfigManger config { session, defaults, database, texts };
    LanguageManger language { defaults, config, locale, AppPaths::resourceDirectory() };
    platform::FakeReachability reachability;
    RVHttpRequestManager requests { session, ServiceSettings::shared(), reachability };
    BaiduTranslate engine { requests, language };
};

// Four different sources all go out as "auto", while the result repeats the languages the caller
// passed. For { 5, 48 } the form says from=auto with an empty target, yet the result reports 5 and
// 48.
TEST_F(BaiduTranslateTest, SendsFromAutoAndTheTargetsCodeWhateverTheSource)
{
    reply(CannedReply { 200, "application/json", R"({"trans_result":[{"src":"x","dst":"y"}]})" });
    struct Case {
        Language from;
        Language to;
        const char *sentTo;
    };
    // An empty sentTo matches a blank field as well as an absent one, since value() gives an empty
    // string for a missing key.
    const QList<Case> cases = {
        { 6, 5, "en" },
        { 1, 0, "" },
        { 0, 7, "kor" },
        // Serbian is not in the table: sent as automatic.
        { 5, 48, "" },
    };
    for (const Case &testCase : cases) {
        const TranslateAnswer answer = translated([&](Translate::TranslateCompletion completion) {
            engine.translate(QStringLiteral("a+b & c 苹果"), testCase.from, testCase.to, completion);
        });
        // translated() has waited for the answer, so this case's request is already recorded and
        // is the last one.
        const QMap<QString, QString> fields = formFields(translationRequests().back());
        EXPECT_EQ(fields.value("from"), QStringLiteral("auto")) << testCase.from;
        EXPECT_EQ(fields.value("to"), QString::fromUtf8(testCase.sentTo)) << testCase.to;
        EXPECT_EQ(fields.value("q"), QStringLiteral("a+b & c 苹果"));
        ASSERT_TRUE(answer.value);
        EXPECT_EQ(answer.value->from, testCase.from);
        EXPECT_EQ(answer.value->to, testCase.to);
    }
    // One request per case: no retry and no extra language detection on the same path.
    EXPECT_EQ(translationRequests().size(), size_t(cases.size()));
}

// Covers both ways a request can fail, a reply with an error code under HTTP status 200 and a
// broken connection; they end in the same error text.
TEST_F(BaiduTranslateTest, RepliesBecomeOneResultOrTheRequestError)
{
    struct Case {
        const char *name;
        CannedReply canned;
        QStringList normalResults;
        QString error;
        const char *logged;
    };
    // The translations of several entries are joined with line breaks into one string, so three
    // entries give a list of one item, "一\n二\n三". The log is compared by containment, so for that
    // case its expected text needs to reach just the first line.
    const QList<Case> cases = {
        { "one entry", { 200, "application/json", R"({"trans_result":[{"src":"hello","dst":"你好"}]})" }, { "你好" },
            "none", "划词翻译结果：你好" },
        { "three entries",
            { 200, "application/json",
                R"({"trans_result":[{"src":"a","dst":"一"},{"src":"b","dst":"二"},{"src":"c","dst":"三"}]})" },
            { "一\n二\n三" }, "none", "划词翻译结果：一" },
        { "error reply", { 200, "application/json", R"({"error_code":"54001","error_msg":"Invalid Sign"})" }, {},
            "1: 请求异常", "文本翻译失败！" },
        { "dropped connection", { .dropConnection = true }, {}, "1: 请求异常", "文本翻译失败！" },
    };
    for (const Case &testCase : cases) {
        reply(testCase.canned);
        // A new capture for each case keeps the previous case's log lines out of the check.
        testsupport::StdoutCapture log;
        const TranslateAnswer answer = translated([&](Translate::TranslateCompletion completion) {
            engine.translate(QStringLiteral("hello"), 5, 1, completion);
        });
        EXPECT_EQ(answer.errorText(), testCase.error) << testCase.name;
        EXPECT_TRUE(log.text().contains(QString::fromUtf8(testCase.logged))) << testCase.name;
        // "none" is what errorText() gives when there is no error, so other texts mark the failing
        // cases, which must carry no value.
        if (testCase.error != QStringLiteral("none")) {
            EXPECT_FALSE(answer.value) << testCase.name;
            continue;
        }
        ASSERT_TRUE(answer.value) << testCase.name;
        EXPECT_EQ(answer.value->normalResults, testCase.normalResults) << testCase.name;
        EXPECT_EQ(answer.value->text, QStringLiteral("hello"));
        EXPECT_FALSE(answer.value->wordResult);
        EXPECT_TRUE(answer.value->link.isEmpty());
    }
}

// The target is given by its Chinese display name instead of a number. "英语" is sent as "en", but
// the result keeps LanguageAuto for both languages.
TEST_F(BaiduTranslateTest, ATargetByNameIsLookedUpInTheTargetList)
{
    reply(CannedReply { 200, "application/json", R"({"trans_result":[{"src":"hallo","dst":"hello"}]})" });

    const TranslateAnswer known = translated([&](Translate::TranslateCompletion completion) {
        engine.translate(QStringLiteral("hallo"), QStringLiteral("英语"), completion);
    });
    ASSERT_EQ(translationRequests().size(), 1u);
    EXPECT_EQ(formFields(translationRequests().front()).value("to"), QStringLiteral("en"));
    EXPECT_EQ(formFields(translationRequests().front()).value("from"), QStringLiteral("auto"));
    ASSERT_TRUE(known.value);
    EXPECT_EQ(known.value->normalResults, QStringList({ "hello" }));
    EXPECT_EQ(known.value->from, LanguageAuto);
    EXPECT_EQ(known.value->to, LanguageAuto);

    // Called without translated(), because running the event loop would hide whether the answer
    // came before the call returned.
    TranslateAnswer unknown;
    engine.translate(QStringLiteral("hallo"), QStringLiteral("克林贡语"), unknown.completion());
    EXPECT_EQ(unknown.calls, 1) << "answered before the call returns";
    EXPECT_EQ(unknown.errorText(), QStringLiteral("0: 参数异常: 无法获取到翻译语音"));
    // Gives a request that was queued by mistake time to reach the server; the count of 1 is the
    // earlier, known target.
    testsupport::processEventsFor(100);
    EXPECT_EQ(translationRequests().size(), 1u) << "nothing sent for an unknown target";
}

// Collects the calls that are refused up front: empty input gives a parameter error of type 0, and
// detection and OCR give the unsupported error. The answers are checked without running the event
// loop in between.
TEST_F(BaiduTranslateTest, WhatNeedsNoRequestAnswersBeforeTheCallReturns)
{
    // A real image, so that the OCR error is about support and not about a missing picture.
    const Image image
        = Image::jx_imageWithSize({ 8, 8 }, [](QPainter &painter) { painter.fillRect(0, 0, 8, 8, Qt::black); });
    TranslateAnswer emptyText;
    engine.translate(QString(), 0, 5, emptyText.completion());
    TranslateAnswer emptyTextByName;
    engine.translate(QString(), QStringLiteral("英语"), emptyTextByName.completion());
    DetectAnswer detect;
    engine.detect(QStringLiteral("hello"), detect.completion());
    AudioAnswer audio;
    engine.audio(QString(), 5, audio.completion());
    OcrAnswer ocr;
    engine.ocr(image, 0, 5, ocr.completion());
    // Counted apart from the completion: when OCR fails, the chain must complete once with the
    // error and never report a recognised text.
    int ocrCallbacks = 0;
    int chainCalls = 0;
    Translate::Error chainError;
    engine.ocrAndTranslate(
        image, 0, 5, [&](const OCRResult &, bool) { ++ocrCallbacks; },
        [&](const std::optional<OCRResult> &, const std::optional<TranslateResult> &, const Translate::Error &error) {
            ++chainCalls;
            chainError = error;
        });

    EXPECT_EQ(emptyText.errorText(), QStringLiteral("0: 参数异常: 翻译的文本为空"));
    EXPECT_EQ(emptyTextByName.errorText(), QStringLiteral("0: 参数异常: 翻译的文本为空"));
    EXPECT_EQ(detect.calls, 1);
    EXPECT_EQ(detect.error->code, unsigned(TranslateErrorTypeUnsupported));
    // Detection passes LanguageAuto as its value together with the error, so a present value does
    // not mean success.
    EXPECT_EQ(detect.value, LanguageAuto);
    EXPECT_EQ(audio.errorText(), QStringLiteral("0: 参数异常: 获取音频的文本为空"));
    EXPECT_EQ(ocr.error->code, unsigned(TranslateErrorTypeUnsupported));
    EXPECT_EQ(chainCalls, 1);
    EXPECT_EQ(chainError->code, unsigned(TranslateErrorTypeUnsupported));
    EXPECT_EQ(ocrCallbacks, 0);
    // Runs the loop before looking at the server, so that a delayed request would be seen.
    testsupport::processEventsFor(100);
    EXPECT_TRUE(translationRequests().empty());
}

// Follows a reply all the way into the window: two entries become two lines of the text view, and
// the progress text disappears.
TEST_F(BaiduTranslateTest, ATranslationShowsItsLinesInAResultView)
{
    FakeDesktopAppearance appearance;
    ResultView view;
    view.resize(280, 300);
    view.show();
    // Shows the state text first, so that its being hidden at the end is an effect of the result.
    view.refreshWithStateString(QStringLiteral("翻译中..."));
    // The two raw strings are joined into one JSON document with two entries.
    reply(CannedReply { 200, "application/json",
        R"({"from":"en","to":"zh","trans_result":[{"src":"Good morning.","dst":"早上好。"},)"
        R"({"src":"How are you?","dst":"你好吗？"}]})" });

    // On an error the view is left alone, so the wait below would time out and fail the test.
    engine.translate(QStringLiteral("Good morning.\nHow are you?"), 5, 1,
        [&](const std::optional<TranslateResult> &result, const Translate::Error &) {
            if (result)
                view.refreshWithResult(*result);
        });
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.normalResultView()->isVisible(); }));
    EXPECT_EQ(view.normalResultView()->textView()->toPlainText(), QStringLiteral("早上好。\n你好吗？"));
    EXPECT_FALSE(view.stateTextField()->isVisible());
}

TEST_F(BaiduTranslateTest, IdentityAndLookups)
{
    EXPECT_EQ(engine.identifier(), QStringLiteral("baidu"));
    EXPECT_EQ(engine.name(), QStringLiteral("百度翻译"));
    EXPECT_TRUE(engine.link().startsWith(QStringLiteral("https://")));
    // The order is the engine's own and not numeric: 5 comes before 3 and 2. An index in this list
    // is therefore not a language number.
    EXPECT_EQ(engine.languages().mid(0, 9), QList<Language>({ 0, 1, 5, 3, 2, 4, 6, 7, 8 }));
    EXPECT_EQ(engine.languages().size(), 29);
    // Automatic has an empty code, and the empty code maps back to automatic, which is why a
    // target of 0 is sent as an empty field.
    EXPECT_EQ(engine.languageStringFromEnum(0), QString());
    EXPECT_EQ(engine.languageEnumFromString(QString()), LanguageAuto);
    EXPECT_EQ(engine.languageEnumFromString(QStringLiteral("jp")), 6u);
}

} // namespace
