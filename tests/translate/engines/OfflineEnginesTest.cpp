/*
 * Checks the Google, Youdao and Microsoft engines, whose operations here answer before the call
 * returns, so no test runs an event loop. The tests cover identities, language tables and the
 * error given for each kind of refused call. The Youdao tests replace its OCR through a subclass
 * to reach the step after recognition, where the engine either hands out the translations that
 * came with the OCR or translates the text again. A last test destroys the engine between those
 * two steps.
 */
#include "tests/support/StdoutCapture.h"
#include "tests/translate/engines/EngineAnswers.h"
#include "translate/engines/GoogleTranslate.h"
#include "translate/engines/MicrosoftTranslate.h"
#include "translate/engines/YoudaoTranslate.h"
#include "translate/snapshot/Image.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{

// A non-empty image, so that an engine gets past its check for a missing picture.
Image blackImage()
{
    return Image::jx_imageWithSize({ 8, 8 }, [](QPainter &painter) { painter.fillRect(0, 0, 8, 8, Qt::black); });
}

// The same object changes its identifier, name and link when setIsCN is switched, so callers must
// not keep these values across a switch.
TEST(OfflineEngines, GoogleHasTwoIdentitiesAndLendsItsOcrToItsYoudao)
{
    GoogleTranslate google;
    EXPECT_EQ(google.identifier(), QStringLiteral("google"));
    EXPECT_EQ(google.name(), QStringLiteral("谷歌翻译"));
    const QString international = google.link();
    google.setIsCN(true);
    EXPECT_EQ(google.identifier(), QStringLiteral("google_cn"));
    EXPECT_EQ(google.name(), QStringLiteral("谷歌翻译(国内)"));
    EXPECT_NE(google.link(), international);
    for (const QString &link : { international, google.link() })
        EXPECT_TRUE(link.startsWith(QStringLiteral("https://"))) << link.toStdString();

    // Addresses are compared, not contents: the second call must return the very same object.
    YoudaoTranslate *youdao = &google.youdao();
    EXPECT_EQ(&google.youdao(), youdao) << "made once and kept";
    OcrAnswer ocr;
    google.ocr(blackImage(), 0, 5, ocr.completion());
    EXPECT_EQ(ocr.calls, 1);
    EXPECT_EQ(ocr.error->code, unsigned(TranslateErrorTypeUnsupported));
    // An empty image is reported as a parameter error of type 0, before the question of support
    // comes up.
    OcrAnswer noImage;
    google.ocr(Image {}, 0, 5, noImage.completion());
    EXPECT_EQ(noImage.errorText(), QStringLiteral("0: 参数异常: 图片为空"));
}

// An engine's lookup examples: code of a language (none when missing), language of a code,
// place of a language in the engine's list.
struct LookupCase {
    const char *engine;
    std::function<std::unique_ptr<Translate>()> make;
    Language language;
    std::optional<QString> code;
    // 0 for a missing language too, the same as for the first entry, so the code has to be checked
    // to tell them apart.
    qsizetype index;
};

// The tables differ between engines: 68 is "tl" for Google but "fil" for Microsoft. Google's 3 has
// no code and gives index 0, the same index as automatic, which does have a code.
TEST(OfflineEngines, LookupsOfTheEnginesTables)
{
    // Factories rather than engines, because the table copies its cases and a unique_ptr cannot be
    // copied.
    const auto google = [] { return std::make_unique<GoogleTranslate>(); };
    const auto youdao = [] { return std::make_unique<YoudaoTranslate>(); };
    const auto microsoft = [] { return std::make_unique<MicrosoftTranslate>(); };
    const QList<LookupCase> cases = {
        { "google", google, 0, QStringLiteral("auto"), 0 },
        { "google", google, 3, std::nullopt, 0 },
        { "google", google, 68, QStringLiteral("tl"), 25 },
        { "google", google, 115, QStringLiteral("sr"), 79 },
        { "youdao", youdao, 0, QStringLiteral("auto"), 0 },
        { "youdao", youdao, 3, QStringLiteral("yue"), 3 },
        { "youdao", youdao, 49, QStringLiteral("sr-Latn"), 44 },
        { "youdao", youdao, 2, std::nullopt, 0 },
        { "microsoft", microsoft, 0, QString(), 0 },
        { "microsoft", microsoft, 5, QStringLiteral("en"), 3 },
        { "microsoft", microsoft, 22, QStringLiteral("fi"), 12 },
        { "microsoft", microsoft, 68, QStringLiteral("fil"), 34 },
        { "microsoft", microsoft, 45, QStringLiteral("nb"), 48 },
        { "microsoft", microsoft, 48, std::nullopt, 0 },
        { "microsoft", microsoft, 58, std::nullopt, 0 },
    };
    for (const LookupCase &testCase : cases) {
        const std::unique_ptr<Translate> engine = testCase.make();
        EXPECT_EQ(engine->identifier(), QString::fromUtf8(testCase.engine));
        EXPECT_EQ(engine->languageStringFromEnum(testCase.language), testCase.code)
            << testCase.engine << " " << testCase.language;
        EXPECT_EQ(engine->indexForLanguage(testCase.language), testCase.index)
            << testCase.engine << " " << testCase.language;
        // The way back is tested for real codes. A missing code has nothing to look up, and
        // Microsoft's empty code for automatic is left out of the round trip.
        if (testCase.code && !testCase.code->isEmpty()) {
            EXPECT_EQ(engine->languageEnumFromString(*testCase.code), testCase.language) << testCase.engine;
        }
    }
}

// Runs the same calls on the three engines. Empty input is refused with a parameter error of type
// 0, before the unsupported error of type 4 that non-empty input gets.
TEST(OfflineEngines, EveryOperationAnswersOnceBeforeTheCallReturns)
{
    const QString unsupported = QStringLiteral("4: ") + TranslateError::textOfType(TranslateErrorTypeUnsupported);
    const QList<std::function<std::unique_ptr<Translate>()>> engines = {
        [] { return std::make_unique<GoogleTranslate>(); },
        [] { return std::make_unique<YoudaoTranslate>(); },
        [] { return std::make_unique<MicrosoftTranslate>(); },
    };
    for (const auto &make : engines) {
        const std::unique_ptr<Translate> engine = make();
        const std::string name = engine->identifier().toStdString();
        TranslateAnswer translated;
        engine->translate(QStringLiteral("hello"), 5, 1, translated.completion());
        EXPECT_EQ(translated.calls, 1) << name;
        EXPECT_EQ(translated.errorText(), unsupported) << name;
        TranslateAnswer empty;
        engine->translate(QString(), 5, 1, empty.completion());
        EXPECT_EQ(empty.errorText(), QStringLiteral("0: 参数异常: 翻译的文本为空")) << name;
        DetectAnswer detected;
        engine->detect(QStringLiteral("hello"), detected.completion());
        EXPECT_EQ(detected.errorText(), unsupported) << name;
        // The failed detection still delivers LanguageAuto as its value, next to the error.
        EXPECT_EQ(detected.value, LanguageAuto) << name;
        DetectAnswer detectedEmpty;
        engine->detect(QString(), detectedEmpty.completion());
        EXPECT_EQ(detectedEmpty.errorText(), QStringLiteral("0: 参数异常: 识别语言的文本为空")) << name;
        AudioAnswer audioEmpty;
        engine->audio(QString(), 5, audioEmpty.completion());
        EXPECT_EQ(audioEmpty.errorText(), QStringLiteral("0: 参数异常: 获取音频的文本为空")) << name;

        int ocrCallbacks = 0;
        QStringList chain;
        // Records just the error code of each finished chain. 99 stands for "no error" and differs
        // from the expected codes, so an unexpected success would be visible.
        const auto record = [&](const std::optional<OCRResult> &, const std::optional<TranslateResult> &,
                                const Translate::Error &error) { chain << QString::number(error ? error->code : 99); };
        engine->ocrAndTranslate(
            blackImage(), 0, 5, [&](const OCRResult &, bool) { ++ocrCallbacks; }, record);
        engine->ocrAndTranslate(
            Image {}, 0, 5, [&](const OCRResult &, bool) { ++ocrCallbacks; }, record);
        // The real image ends as unsupported and the empty one as a parameter error, in the order
        // of the calls. Neither chain may report an OCR result.
        EXPECT_EQ(chain, QStringList({ "4", "0" })) << name;
        EXPECT_EQ(ocrCallbacks, 0) << name;
        // Translating to a target given by name throws on these engines instead of answering, so
        // the empty completion is not called.
        EXPECT_THROW(engine->translate(QStringLiteral("hello"), QStringLiteral("英语"), {}), std::logic_error) << name;
    }
}

// Youdao answers with its own error of type 3 about the language, whichever of the three languages
// is passed, while Google gives the general unsupported error.
TEST(OfflineEngines, AudioOfAnyTextIsUnsupportedOnlyOnYoudao)
{
    YoudaoTranslate youdao;
    GoogleTranslate google;
    for (const Language language : { Language(5), Language(1), Language(0) }) {
        AudioAnswer answer;
        youdao.audio(QStringLiteral("hello"), language, answer.completion());
        EXPECT_EQ(answer.errorText(), QStringLiteral("3: 不支持的语言: 有道翻译不支持获取该语言音频")) << language;
        AudioAnswer googleAnswer;
        google.audio(QStringLiteral("hello"), language, googleAnswer.completion());
        EXPECT_EQ(googleAnswer.error->code, unsigned(TranslateErrorTypeUnsupported));
    }
}

// Youdao with an OCR that recognises what the test gives it.
class CannedOcrYoudao : public YoudaoTranslate
{
public:
    explicit CannedOcrYoudao(OCRResult recognised)
        : m_recognised(std::move(recognised))
    {
    }
    // Answers at once and without error. ocrAndTranslate is not overridden, so the tests still run
    // Youdao's own chain after the recognition.
    void ocr(const Image &, Language, Language, OcrCompletion completion) override
    {
        completion(m_recognised, std::nullopt);
    }

private:
    OCRResult m_recognised;
};

// Builds an OCR result from language 1 whose merged text is the pieces joined by spaces: "two" and
// "words" give "two words". The raw value is a marker, so a test can see that it is passed on.
OCRResult recognisedAs(Language to, const QList<OCRText> &texts)
{
    QStringList pieces;
    for (const OCRText &text : texts)
        pieces << text.text;
    return OCRResult { 1, to, texts, pieces.join(QLatin1Char(' ')), QVariant(QStringLiteral("raw reply")) };
}

// Tests the choice made after recognition: hand out the translations that came with the OCR, or
// translate the merged text. Both ways first report the OCR result, with a flag that tells which
// one follows.
TEST(OfflineEngines, YoudaoGivesTheOcrsTranslationsDirectlyOrTranslatesAgain)
{
    struct Case {
        const char *name;
        OCRResult recognised;
        Language requestedTo;
        bool translatesAgain;
        QStringList normalResults;
        QString linkEnd;
    };
    // A requested target of 0 accepts the recognised one; asking for 6 when the OCR gave 5 forces
    // a new translation. A single word is translated again with target 5 but handed out directly
    // with target 7. A piece without a translation is left out of the results, "一" and "三", but
    // stays in the text and the link, "a+b+c". Spaces become plus signs in the link, and other
    // characters their percent-encoded UTF-8 bytes.
    const QList<Case> cases = {
        { "one word", recognisedAs(5, { { "word", "字" } }), 0, true, {}, {} },
        { "two words", recognisedAs(5, { { "two", "二" }, { "words", "词" } }), 0, false, { "二", "词" },
            "/translate?i=two+words" },
        { "another target", recognisedAs(5, { { "two", "二" }, { "words", "词" } }), 6, true, {}, {} },
        { "the same target", recognisedAs(5, { { "two", "二" }, { "words", "词" } }), 5, false, { "二", "词" },
            "/translate?i=two+words" },
        { "a piece without translation", recognisedAs(7, { { "a", "一" }, { "b", {} }, { "c", "三" } }), 0, false,
            { "一", "三" }, "/translate?i=a+b+c" },
        { "one word in another language", recognisedAs(7, { { "단어", "词" } }), 0, false, { "词" },
            "/translate?i=%EB%8B%A8%EC%96%B4" },
    };
    for (const Case &testCase : cases) {
        CannedOcrYoudao youdao(testCase.recognised);
        testsupport::StdoutCapture log;
        QStringList calls;
        std::optional<TranslateResult> result;
        Translate::Error error;
        // The canned OCR and Youdao's own translation both answer inside this call, so the
        // captured variables can be read right after it.
        youdao.ocrAndTranslate(
            blackImage(), 0, testCase.requestedTo,
            [&](const OCRResult &recognised, bool willTranslate) {
                // The flag is written as 1 or 0, so two words handed out directly give "ocr two
                // words 0".
                calls << QStringLiteral("ocr %1 %2").arg(recognised.mergedText).arg(willTranslate);
            },
            [&](const std::optional<OCRResult> &recognised, const std::optional<TranslateResult> &translated,
                const Translate::Error &failure) {
                calls << QStringLiteral("completion %1").arg(recognised ? recognised->mergedText : "none");
                result = translated;
                error = failure;
            });

        const QString text = testCase.recognised.mergedText;
        // Checks order and number at once: the OCR report comes first, then one completion. The
        // completion carries the OCR result even when the translation fails.
        EXPECT_EQ(calls,
            QStringList({ QStringLiteral("ocr %1 %2").arg(text).arg(testCase.translatesAgain),
                QStringLiteral("completion ") + text }))
            << testCase.name;
        // The log line about direct output must appear just when no new translation is made.
        EXPECT_EQ(log.text().contains(QStringLiteral("直接输出翻译结果")), !testCase.translatesAgain) << testCase.name;
        if (testCase.translatesAgain) {
            // Youdao's own translation makes no request.
            EXPECT_FALSE(result) << testCase.name;
            ASSERT_TRUE(error) << testCase.name;
            EXPECT_EQ(error->code, unsigned(TranslateErrorTypeUnsupported)) << testCase.name;
            continue;
        }
        EXPECT_FALSE(error) << testCase.name;
        ASSERT_TRUE(result) << testCase.name;
        EXPECT_EQ(result->normalResults, testCase.normalResults) << testCase.name;
        EXPECT_EQ(result->link, youdao.link() + testCase.linkEnd) << testCase.name;
        // A directly built result takes its text, languages and raw value from the OCR result, not
        // from the requested languages: for a requested target of 0 it reports the recognised one.
        EXPECT_EQ(result->text, text);
        EXPECT_EQ(result->from, testCase.recognised.from);
        EXPECT_EQ(result->to, testCase.recognised.to);
        EXPECT_EQ(result->raw, QVariant(QStringLiteral("raw reply")));
    }
}

// The chain may outlive its engine when an OCR answers late. It must then not use the destroyed
// engine: the OCR callback still runs, and the completion is dropped.
TEST(OfflineEngines, AYoudaoChainWhoseEngineIsGoneEndsWithoutAnswer)
{
    // An OCR that answers later, after the engine has gone.
    class LateOcrYoudao : public YoudaoTranslate
    {
    public:
        void ocr(const Image &, Language, Language, OcrCompletion completion) override
        {
            // Keeps the completion instead of calling it, which leaves the chain halfway until the
            // test continues it.
            pending = std::move(completion);
        }
        OcrCompletion pending;
    };
    auto youdao = std::make_unique<LateOcrYoudao>();
    QStringList calls;
    youdao->ocrAndTranslate(
        blackImage(), 0, 5, [&](const OCRResult &, bool willTranslate) { calls << QString::number(willTranslate); },
        [&](const auto &...) { calls << QStringLiteral("completion"); });
    // Copied out first, because the member is destroyed together with the engine.
    const Translate::OcrCompletion pending = youdao->pending;
    youdao.reset();
    // One word with target 5 is a case that is translated again, hence the reported 1. That step
    // needs the engine, so nothing follows it.
    pending(recognisedAs(5, { { "word", "字" } }), std::nullopt);
    EXPECT_EQ(calls, QStringList({ "1" })) << "the OCR is reported, no translation follows";
}

} // namespace
