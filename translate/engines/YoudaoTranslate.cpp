/*
 * Gives the Youdao engine its identity strings and language table, and decides what follows a
 * successful OCR. Plain translation, detection and OCR go to OfflineAnswers, while audio has an
 * error of its own for non-empty text. For the combined operation the base's ocrThenTranslate
 * drives the chain and asks a callback from this file once text is recognised: translatesAgain
 * chooses the way, and directResult builds the answer when no second translation is needed.
 */
#include "translate/engines/YoudaoTranslate.h"

#include "base/util/AppLog.h"
#include "base/util/Collections.h"
#include "base/util/TextEncoding.h"
#include "translate/engines/OfflineAnswers.h"
#include "translate/snapshot/Image.h"

namespace
{

// These two must match the table's rows for zh-CHS and en, because translatesAgain compares them
// with the OCR's target language.
constexpr Language SimplifiedChinese = 1;
constexpr Language English = 5;
const QString Site = QStringLiteral("https://fanyi.youdao.com");

} // namespace

QString YoudaoTranslate::identifier() const
{
    return QStringLiteral("youdao");
}

QString YoudaoTranslate::name() const
{
    return QStringLiteral("有道翻译");
}

QString YoudaoTranslate::link() const
{
    return Site;
}

// Codes have to stay unique here, or the base loses its lookup from code to language. The numbers
// are shared between engines but the codes are not: 45 is "no" here and "nb" for Microsoft, and 2,
// which Microsoft has as zh-Hant, has no row, so languageStringFromEnum(2) gives nothing.
Translate::LanguageTable YoudaoTranslate::supportLanguagesDictionary() const
{
    return *LanguageTable::initWithKeysAndObjects({
        { 0, "auto" },
        { 1, "zh-CHS" },
        { 5, "en" },
        { 3, "yue" },
        { 6, "ja" },
        { 7, "ko" },
        { 8, "fr" },
        { 9, "es" },
        { 13, "pt" },
        { 15, "it" },
        { 12, "ru" },
        { 28, "vi" },
        { 14, "de" },
        { 11, "ar" },
        { 29, "id" },
        { 30, "af" },
        { 31, "bs" },
        { 19, "bg" },
        { 32, "ca" },
        { 33, "hr" },
        { 23, "cs" },
        { 21, "da" },
        { 17, "nl" },
        { 20, "et" },
        { 34, "fj" },
        { 22, "fi" },
        { 16, "el" },
        { 35, "ht" },
        { 36, "he" },
        { 37, "hi" },
        { 38, "mww" },
        { 27, "hu" },
        { 39, "sw" },
        { 40, "tlh" },
        { 41, "lv" },
        { 42, "lt" },
        { 43, "ms" },
        { 44, "mt" },
        { 45, "no" },
        { 46, "fa" },
        { 18, "pl" },
        { 47, "otq" },
        { 24, "ro" },
        { 48, "sr-Cyrl" },
        { 49, "sr-Latn" },
        { 50, "sk" },
        { 26, "sv" },
        { 51, "ty" },
        { 10, "th" },
        { 52, "to" },
        { 53, "tr" },
        { 54, "uk" },
        { 55, "ur" },
        { 56, "cy" },
        { 57, "yua" },
        { 58, "sq" },
        { 59, "am" },
        { 60, "hy" },
        { 61, "az" },
        { 62, "bn" },
        { 63, "eu" },
        { 64, "be" },
        { 65, "ceb" },
        { 66, "co" },
        { 67, "eo" },
        { 68, "tl" },
        { 69, "fy" },
        { 70, "gl" },
        { 71, "ka" },
        { 72, "gu" },
        { 73, "ha" },
        { 74, "haw" },
        { 75, "is" },
        { 76, "ig" },
        { 77, "ga" },
        { 78, "jw" },
        { 79, "kn" },
        { 80, "kk" },
        { 81, "km" },
        { 82, "ku" },
        { 83, "ky" },
        { 84, "lo" },
        { 85, "la" },
        { 86, "lb" },
        { 87, "mk" },
        { 88, "mg" },
        { 90, "mi" },
        { 89, "ml" },
        { 91, "mr" },
        { 92, "mn" },
        { 93, "my" },
        { 94, "ne" },
        { 95, "ny" },
        { 96, "ps" },
        { 97, "pa" },
        { 98, "sm" },
        { 99, "gd" },
        { 100, "st" },
        { 101, "sn" },
        { 102, "sd" },
        { 103, "si" },
        { 104, "so" },
        { 105, "su" },
        { 106, "tg" },
        { 107, "ta" },
        { 108, "te" },
        { 109, "uz" },
        { 110, "xh" },
        { 111, "yi" },
        { 112, "yo" },
        { 113, "zu" },
    });
}

void YoudaoTranslate::translate(const QString &text, Language, Language, TranslateCompletion completion)
{
    OfflineAnswers::translate(text, completion);
}

void YoudaoTranslate::detect(const QString &text, DetectCompletion completion)
{
    OfflineAnswers::detect(text, completion);
}

void YoudaoTranslate::audio(const QString &text, Language, AudioCompletion completion)
{
    // An empty text takes the shared answer, so it is reported as a missing parameter and not as
    // an unsupported language.
    if (text.isEmpty()) {
        OfflineAnswers::audio(text, completion);
        return;
    }
    if (completion)
        completion(std::nullopt,
            TranslateError::errorWithType(
                TranslateErrorTypeUnsupportLanguage, QStringLiteral("有道翻译不支持获取该语言音频")));
}

void YoudaoTranslate::ocr(const Image &image, Language, Language, OcrCompletion completion)
{
    OfflineAnswers::ocr(image, completion);
}

bool YoudaoTranslate::translatesAgain(const OCRResult &recognised, Language to)
{
    // LanguageAuto means that no particular target was asked for, so it never counts as a
    // mismatch. With to 6 and an OCR target of 1 the text is translated again; with to 0 the next
    // test decides.
    if (to != LanguageAuto && to != recognised.to)
        return true;
    // With an OCR target of 5, "hello" is translated again and "hello world" is not; with a target
    // of 6 neither is. Only the plain space character counts, so an empty text, or lines parted by
    // nothing but line breaks, also goes to translation.
    return (recognised.to == SimplifiedChinese || recognised.to == English)
        && !recognised.mergedText.contains(QLatin1Char(' '));
}

// The languages are the ones the OCR reported, not those the caller asked for. The word result and
// the speech addresses keep their empty defaults.
TranslateResult YoudaoTranslate::directResult(const OCRResult &recognised)
{
    TranslateResult result;
    result.text = recognised.mergedText;
    result.link = Site + QStringLiteral("/translate?i=") + jx_urlencode(recognised.mergedText);
    result.from = recognised.from;
    result.to = recognised.to;
    // A null translatedText means the service gave none, and the piece yields nothing; an empty
    // but non-null one is still passed on as a translation.
    result.normalResults = jx_map(recognised.texts, [](const OCRText &piece, qsizetype, bool &) {
        return piece.translatedText.isNull() ? std::nullopt : std::optional<QString>(piece.translatedText);
    });
    result.raw = recognised.raw;
    return result;
}

void YoudaoTranslate::ocrAndTranslate(
    const Image &image, Language from, Language to, OcrSuccess ocrSuccess, OcrAndTranslateCompletion completion)
{
    // The callback may run after this call has returned, so it holds its own copy of to. It needs
    // no engine pointer, because both helpers are static. Returning nothing sends the recognised
    // text on to translate.
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion),
        [to](const OCRResult &recognised) -> std::optional<TranslateResult> {
            if (translatesAgain(recognised, to))
                return std::nullopt;
            AppLog("直接输出翻译结果");
            return directResult(recognised);
        });
}
