/*
 * Presents one engine under two identities and passes image recognition on to a Youdao engine that
 * it owns. The region flag picks the identifier, name and link, while the language table is the
 * same for both. Text translation, detection and audio go straight to the offline answers. An
 * image with pixels is the one input that reaches the Youdao engine.
 */
#include "translate/engines/GoogleTranslate.h"

#include "translate/engines/OfflineAnswers.h"
#include "translate/snapshot/Image.h"

// Creates the engine when none is held, which is also the case after setYoudao() was given null.
// The returned reference is good only until the next setYoudao().
YoudaoTranslate &GoogleTranslate::youdao()
{
    if (!m_youdao)
        m_youdao = std::make_unique<YoudaoTranslate>();
    return *m_youdao;
}

// Takes ownership and destroys the engine held before, so references from youdao() must not be
// kept across this call.
void GoogleTranslate::setYoudao(std::unique_ptr<YoudaoTranslate> youdao)
{
    m_youdao = std::move(youdao);
}

// Flipping the flag changes the identifier of a living engine from "google" to "google_cn", so a
// value stored earlier may no longer match.
QString GoogleTranslate::identifier() const
{
    return m_isCN ? QStringLiteral("google_cn") : QStringLiteral("google");
}

QString GoogleTranslate::name() const
{
    return m_isCN ? QStringLiteral("谷歌翻译(国内)") : QStringLiteral("谷歌翻译");
}

QString GoogleTranslate::link() const
{
    return m_isCN ? QStringLiteral("https://translate.google.cn") : QStringLiteral("https://translate.google.com");
}

Translate::LanguageTable GoogleTranslate::supportLanguagesDictionary() const
{
    // The numbers are shared with the other engines but the codes are not: 6 is "ja" here and "jp"
    // for Baidu, so a code must not be carried across. Numbers 3 and 4 of the Baidu table have no
    // entry here. The table keeps the order written, not numeric order, and a repeated number
    // would leave no table to dereference.
    return *LanguageTable::initWithKeysAndObjects({
        { 0, "auto" },
        { 1, "zh-CN" },
        { 2, "zh-TW" },
        { 5, "en" },
        { 30, "af" },
        { 58, "sq" },
        { 59, "am" },
        { 11, "ar" },
        { 60, "hy" },
        { 61, "az" },
        { 63, "eu" },
        { 64, "be" },
        { 62, "bn" },
        { 31, "bs" },
        { 19, "bg" },
        { 32, "ca" },
        { 65, "ceb" },
        { 95, "ny" },
        { 66, "co" },
        { 33, "hr" },
        { 23, "cs" },
        { 21, "da" },
        { 17, "nl" },
        { 67, "eo" },
        { 20, "et" },
        { 68, "tl" },
        { 22, "fi" },
        { 8, "fr" },
        { 69, "fy" },
        { 70, "gl" },
        { 71, "ka" },
        { 14, "de" },
        { 16, "el" },
        { 72, "gu" },
        { 35, "ht" },
        { 73, "ha" },
        { 74, "haw" },
        { 36, "iw" },
        { 37, "hi" },
        { 114, "hmn" },
        { 27, "hu" },
        { 75, "is" },
        { 76, "ig" },
        { 29, "id" },
        { 77, "ga" },
        { 15, "it" },
        { 6, "ja" },
        { 78, "jw" },
        { 79, "kn" },
        { 80, "kk" },
        { 81, "km" },
        { 7, "ko" },
        { 82, "ku" },
        { 83, "ky" },
        { 84, "lo" },
        { 85, "la" },
        { 41, "lv" },
        { 42, "lt" },
        { 86, "lb" },
        { 87, "mk" },
        { 88, "mg" },
        { 43, "ms" },
        { 89, "ml" },
        { 44, "mt" },
        { 90, "mi" },
        { 91, "mr" },
        { 92, "mn" },
        { 93, "my" },
        { 94, "ne" },
        { 45, "no" },
        { 96, "ps" },
        { 46, "fa" },
        { 18, "pl" },
        { 13, "pt" },
        { 97, "pa" },
        { 24, "ro" },
        { 12, "ru" },
        { 98, "sm" },
        { 99, "gd" },
        { 115, "sr" },
        { 100, "st" },
        { 101, "sn" },
        { 102, "sd" },
        { 103, "si" },
        { 50, "sk" },
        { 25, "sl" },
        { 104, "so" },
        { 9, "es" },
        { 105, "su" },
        { 39, "sw" },
        { 26, "sv" },
        { 106, "tg" },
        { 107, "ta" },
        { 108, "te" },
        { 10, "th" },
        { 53, "tr" },
        { 54, "uk" },
        { 55, "ur" },
        { 109, "uz" },
        { 28, "vi" },
        { 56, "cy" },
        { 110, "xh" },
        { 111, "yi" },
        { 112, "yo" },
        { 113, "zu" },
    });
}

// The languages are unnamed because they have no influence on the answer; only the text and the
// completion are passed on.
void GoogleTranslate::translate(const QString &text, Language, Language, TranslateCompletion completion)
{
    OfflineAnswers::translate(text, completion);
}

void GoogleTranslate::detect(const QString &text, DetectCompletion completion)
{
    OfflineAnswers::detect(text, completion);
}

void GoogleTranslate::audio(const QString &text, Language, AudioCompletion completion)
{
    OfflineAnswers::audio(text, completion);
}

void GoogleTranslate::ocr(const Image &image, Language from, Language to, OcrCompletion completion)
{
    // Tested before youdao() is called, since that call would create the engine just to handle an
    // image with nothing to read.
    if (!image.hasPixels()) {
        OfflineAnswers::ocr(image, completion);
        return;
    }
    youdao().ocr(image, from, to, std::move(completion));
}

void GoogleTranslate::ocrAndTranslate(
    const Image &image, Language from, Language to, OcrSuccess ocrSuccess, OcrAndTranslateCompletion completion)
{
    // Both callbacks are moved on, so neither may be used here after this call.
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion));
}
