/*
 * Checks what translation engines inherit from Translate: the wording of errors, lookups in the
 * engine's language table, the calls that throw until a subclass provides them, and the chain from
 * OCR to translation. Two small subclasses take the place of real engines. One hands out a chosen
 * table and counts the requests; the other parks its OCR completion until the test fires it, then
 * translates at once. The chain tests share a fixture whose callbacks write into one record, so a
 * test can compare the order of the reports as well as their contents.
 */
#include "translate/engines/Translate.h"
#include "translate/snapshot/Image.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The whole description expected for type 4 with an empty message. The adjacent literals join into
// one string, so its only line breaks are the two that end the first piece.
const QString typeFourText
    = QStringLiteral("实现接口请求相关代码已删除，如需使用，请自行根据各大服务商开发平台的API文档实现。\n\n"
                     "实现取词、截图、自动更新、开机自启动、全局快捷键、窗口悬浮、菜单栏图标等等功能的代码都是正常保留"
                     "的，可在工程中查阅。");

struct ErrorCase {
    unsigned type;
    QString message;
    // No value means the error must carry no request entry at all.
    std::optional<QVariant> request;
    QString description;
};

TEST(TranslateEngineBase, ErrorsJoinTheKindTextAndTheMessage)
{
    // A kind text and a message are joined by a colon and a space, so type 2 with "x" gives "接口异常:
    // x"; with an empty message the kind text stands alone. Type 9 has no kind text: its message
    // is used by itself, and with no message either the description falls back to "未知错误".
    const QList<ErrorCase> cases = {
        { 2, "x", std::nullopt, QStringLiteral("接口异常: x") },
        { 0, {}, std::nullopt, QStringLiteral("参数异常") },
        { 1, {}, QVariant(QStringLiteral("GET /t")), QStringLiteral("请求异常") },
        { 3, "y", std::nullopt, QStringLiteral("不支持的语言: y") },
        { 4, {}, std::nullopt, typeFourText },
        { 9, "x", QVariant(7), QStringLiteral("x") },
        { 9, {}, std::nullopt, QStringLiteral("未知错误") },
    };
    for (const ErrorCase &testCase : cases) {
        const TranslateEngineError error
            = TranslateError::errorWithType(TranslateErrorType(testCase.type), testCase.message, testCase.request);
        EXPECT_EQ(error.localizedDescription(), testCase.description) << testCase.type;
        EXPECT_EQ(error.code, testCase.type);
        EXPECT_EQ(error.domain, TranslateError::domain);
        EXPECT_EQ(error.request(), testCase.request) << testCase.type;
        // Tells a missing key from one stored with an empty value, which the comparison of
        // request() alone might not show.
        EXPECT_EQ(error.userInfo.contains(TranslateErrorRequestKey), testCase.request.has_value()) << testCase.type;
    }
    // Pins the key's spelling. The loop uses the constant on both sides and would still pass if
    // its text changed.
    EXPECT_EQ(TranslateErrorRequestKey, QStringLiteral("TranslateErrorRequestKey"));
}

// An engine whose table the test chooses, counting how often it is asked for it.
class TableEngine : public Translate
{
public:
    explicit TableEngine(QList<LanguageTable::KeyAndObject> table)
        : m_table(std::move(table))
    {
    }
    LanguageTable supportLanguagesDictionary() const override
    {
        ++tableCalls;
        // The pairs must be ones a table can be built from, as the result is dereferenced
        // directly.
        return *LanguageTable::initWithKeysAndObjects(m_table);
    }
    // Mutable because the engine is asked for its table through a const method.
    mutable int tableCalls = 0;

private:
    QList<LanguageTable::KeyAndObject> m_table;
};

TEST(TranslateEngineBase, LookupsFollowTheEnginesTableInItsOwnOrder)
{
    // The numbers are out of numeric order on purpose: a lookup that sorted its languages would
    // give 0, 1, 5 and fail.
    TableEngine engine({ { 0, "auto" }, { 5, "en" }, { 1, "zh" } });

    EXPECT_EQ(engine.languages(), QList<Language>({ 0, 5, 1 }));
    EXPECT_EQ(engine.languageStringFromEnum(5), QStringLiteral("en"));
    // The two directions miss differently: an unknown number gives no string, while an unknown
    // code gives LanguageAuto.
    EXPECT_EQ(engine.languageStringFromEnum(7), std::nullopt);
    EXPECT_EQ(engine.languageEnumFromString(QStringLiteral("zh")), 1u);
    EXPECT_EQ(engine.languageEnumFromString(QStringLiteral("xx")), LanguageAuto);
    EXPECT_EQ(engine.indexForLanguage(1), 2);
    // A language outside the table gets index 0, the same as the first entry, so a 0 does not
    // prove that the language was found.
    EXPECT_EQ(engine.indexForLanguage(7), 0);
    // Every table comes from the one the engine gave first.
    EXPECT_EQ(engine.tableCalls, 1);

    // The replacement dictionary must win over the table already read: 5 gave "en" above and gives
    // "english" from here on.
    engine.setLangStringFromEnumDict({ { 5, "english" } });
    EXPECT_EQ(engine.languageStringFromEnum(5), QStringLiteral("english"));
}

// With "zh" standing for both 1 and 2 the codes cannot be inverted, so the whole reverse
// dictionary is given up, not just the clashing pair, and "zh" falls back to LanguageAuto. The
// forward direction is unaffected, and 2 still gives "zh".
TEST(TranslateEngineBase, ASharedCodeLeavesNoWayBackFromCodes)
{
    TableEngine engine({ { 0, "auto" }, { 1, "zh" }, { 2, "zh" } });

    EXPECT_EQ(engine.langEnumFromStringDict(), std::nullopt);
    EXPECT_EQ(engine.languageEnumFromString(QStringLiteral("zh")), LanguageAuto);
    EXPECT_EQ(engine.languageEnumFromString(QStringLiteral("auto")), LanguageAuto);
    EXPECT_EQ(engine.languageStringFromEnum(2), QStringLiteral("zh"));
}

// Turns the outcome of a call into text that can be compared. Only std::logic_error and its
// subclasses are caught; another exception leaves this function and fails the test by itself.
QString thrownBy(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::logic_error &error) {
        return QString::fromStdString(error.what());
    }
    return QStringLiteral("nothing thrown");
}

TEST(TranslateEngineBase, WhatEveryEngineMustProvideThrowsOnTheBase)
{
    // The base can be created because none of its methods is pure virtual. An engine that forgets
    // an override therefore compiles, and the gap shows only when the method is called.
    Translate base;
    const Image image = Image::jx_imageWithSize({ 4, 4 }, [](QPainter &) {});
    const QList<std::pair<QString, std::function<void()>>> calls = {
        { "name", [&] { base.name(); } },
        { "identifier", [&] { base.identifier(); } },
        { "link", [&] { base.link(); } },
        { "supportLanguagesDictionary", [&] { base.languages(); } },
        { "translate:from:to:completion:", [&] { base.translate("a", 0, 5, {}); } },
        { "translate:to:completion:", [&] { base.translate("a", QStringLiteral("英语"), {}); } },
        { "detect:completion:", [&] { base.detect("a", {}); } },
        { "audio:from:completion:", [&] { base.audio("a", 5, {}); } },
        { "ocr:from:to:completion:", [&] { base.ocr(image, 0, 5, {}); } },
        { "ocrAndTranslate:from:to:ocrSuccess:completion:", [&] { base.ocrAndTranslate(image, 0, 5, {}, {}); } },
    };
    for (const auto &[selector, call] : calls)
        EXPECT_EQ(thrownBy(call), QStringLiteral("You must override %1 in a subclass.").arg(selector));
}

// An engine whose OCR answers when the test says so and whose translation answers at once.
class OcrEngine : public Translate
{
public:
    // Gives no answer here. The completion waits in pendingOcr, and a second call would replace
    // the first one's.
    void ocr(const Image &, Language, Language, OcrCompletion completion) override
    {
        ++ocrCalls;
        pendingOcr = std::move(completion);
    }
    void translate(const QString &text, Language from, Language to, TranslateCompletion completion) override
    {
        TranslateResult result;
        result.text = text;
        result.from = from;
        result.to = to;
        // Upper case makes the translation differ from its source, "hi" becoming "HI", so a test
        // can tell them apart.
        result.normalResults = { text.toUpper() };
        completion(result, std::nullopt);
    }
    // The base version throws, so the engine has to opt in to the inherited chain by forwarding to
    // ocrThenTranslate.
    void ocrAndTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion) override
    {
        ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion));
    }

    int ocrCalls = 0;
    OcrCompletion pendingOcr;
};

// What the chain reported, in the order it came.
struct ChainRecord {
    QStringList calls;
    // Unset both before the completion has run and when it ran without a result; the "completion"
    // entry in calls tells the two apart.
    std::optional<OCRResult> ocrResult;
    std::optional<TranslateResult> result;
    Translate::Error error;

    Translate::OcrSuccess ocrSuccess()
    {
        // The callbacks write through this pointer, so the record must stay in place until the
        // last of them has run. The flag is logged as a number: "hi" with true becomes "ocr hi 1".
        return [this](const OCRResult &recognised, bool willTranslate) {
            calls << QStringLiteral("ocr %1 %2").arg(recognised.mergedText).arg(willTranslate);
        };
    }
    Translate::OcrAndTranslateCompletion completion()
    {
        return [this](const std::optional<OCRResult> &ocr, const std::optional<TranslateResult> &translated,
                   const Translate::Error &failure) {
            calls << QStringLiteral("completion");
            ocrResult = ocr;
            result = translated;
            error = failure;
        };
    }
};

class TranslateEngineBaseOcrChain : public ::testing::Test
{
protected:
    void run(const Image &image) { engine->ocrAndTranslate(image, 0, 5, record.ocrSuccess(), record.completion()); }

    // Held by pointer so that a test can destroy the engine while an OCR answer is still
    // outstanding.
    std::unique_ptr<OcrEngine> engine = std::make_unique<OcrEngine>();
    ChainRecord record;
    const Image image
        = Image::jx_imageWithSize({ 8, 8 }, [](QPainter &painter) { painter.fillRect(0, 0, 8, 8, Qt::black); });
    OCRResult recognised { 1, 5, { { QStringLiteral("hi"), {} } }, QStringLiteral("hi"), {} };
};

// The completion has to run inside run() itself: nothing is left pending, since the OCR is never
// asked.
TEST_F(TranslateEngineBaseOcrChain, WithoutAnImageOnlyTheCompletionAnswersAtOnce)
{
    run(Image {});

    EXPECT_EQ(record.calls, QStringList({ "completion" }));
    EXPECT_EQ(engine->ocrCalls, 0);
    EXPECT_FALSE(record.ocrResult);
    EXPECT_FALSE(record.result);
    ASSERT_TRUE(record.error);
    EXPECT_EQ(record.error->code, unsigned(TranslateErrorTypeParameter));
    EXPECT_EQ(record.error->localizedDescription(), QStringLiteral("参数异常: 图片为空"));
}

TEST_F(TranslateEngineBaseOcrChain, AnOcrErrorEndsTheChain)
{
    run(image);
    ASSERT_TRUE(engine->pendingOcr);
    // The OCR error must arrive unchanged in the completion, with the success callback skipped.
    engine->pendingOcr(std::nullopt, TranslateError::errorWithType(TranslateErrorTypeRequest, "offline"));

    EXPECT_EQ(record.calls, QStringList({ "completion" }));
    EXPECT_FALSE(record.ocrResult);
    EXPECT_FALSE(record.result);
    ASSERT_TRUE(record.error);
    EXPECT_EQ(record.error->localizedDescription(), QStringLiteral("请求异常: offline"));
}

TEST_F(TranslateEngineBaseOcrChain, RecognisedTextIsReportedThenTranslated)
{
    run(image);
    engine->pendingOcr(recognised, std::nullopt);

    EXPECT_EQ(record.calls, QStringList({ "ocr hi 1", "completion" }));
    ASSERT_TRUE(record.ocrResult);
    EXPECT_EQ(record.ocrResult->mergedText, QStringLiteral("hi"));
    ASSERT_TRUE(record.result);
    EXPECT_EQ(record.result->text, QStringLiteral("hi"));
    // The source is the 0 that run() asked for, although the recognised result starts with 1.
    EXPECT_EQ(record.result->from, 0u);
    EXPECT_EQ(record.result->to, 5u);
    EXPECT_EQ(record.result->normalResults, QStringList({ "HI" }));
    EXPECT_FALSE(record.error);
}

TEST_F(TranslateEngineBaseOcrChain, AnEngineGoneBeforeItsOcrAnswersTranslatesNothing)
{
    run(image);
    // The completion is a member of the engine, so it must be moved out before the reset or it
    // would be destroyed with it.
    Translate::OcrCompletion pending = std::move(engine->pendingOcr);
    engine.reset();

    pending(recognised, std::nullopt);

    // The text is still reported, with the flag announcing a translation, but without the engine
    // no completion follows.
    EXPECT_EQ(record.calls, QStringList({ "ocr hi 1" }));
    EXPECT_FALSE(record.result);
}

} // namespace
