/*
 * Gives the Microsoft engine its identity strings, its table from language numbers to the
 * service's codes, and its operations. The base class reads the table on the first lookup that
 * finds none set and derives the other language tables from it. The operations keep no state: they
 * pass the input and the completion to OfflineAnswers, which calls back before returning. The
 * combined OCR operation runs through the base's ocrThenTranslate, which calls this class's ocr.
 */
#include "translate/engines/MicrosoftTranslate.h"

#include "translate/engines/OfflineAnswers.h"

QString MicrosoftTranslate::identifier() const
{
    return QStringLiteral("microsoft");
}

QString MicrosoftTranslate::name() const
{
    return QStringLiteral("微软翻译");
}

QString MicrosoftTranslate::link() const
{
    return QStringLiteral("https://www.bing.com/translator");
}

// No two rows may share a code: the base would then have no reverse table, and
// languageEnumFromString would answer LanguageAuto for every code. As it stands, 115 maps to
// sr-Cyrl and back, while languageStringFromEnum(48) gives nothing and indexForLanguage(48) gives
// 0.
Translate::LanguageTable MicrosoftTranslate::supportLanguagesDictionary() const
{
    // Serbian appears once, in the Cyrillic script; 48 and 49 are not here.
    return *LanguageTable::initWithKeysAndObjects({
        { 0, "" },
        { 1, "zh-Hans" },
        { 2, "zh-Hant" },
        { 5, "en" },
        { 11, "ar" },
        { 20, "et" },
        { 19, "bg" },
        { 18, "pl" },
        { 21, "da" },
        { 14, "de" },
        { 12, "ru" },
        { 8, "fr" },
        { 22, "fi" },
        { 7, "ko" },
        { 17, "nl" },
        { 23, "cs" },
        { 13, "pt" },
        { 6, "ja" },
        { 26, "sv" },
        { 25, "sl" },
        { 10, "th" },
        { 9, "es" },
        { 16, "el" },
        { 27, "hu" },
        { 15, "it" },
        { 28, "vi" },
        { 3, "yue" },
        { 24, "ro" },
        { 30, "af" },
        { 62, "bn" },
        { 31, "bs" },
        { 32, "ca" },
        { 33, "hr" },
        { 34, "fj" },
        { 68, "fil" },
        { 35, "ht" },
        { 36, "he" },
        { 37, "hi" },
        { 38, "mww" },
        { 75, "is" },
        { 29, "id" },
        { 39, "sw" },
        { 40, "tlh" },
        { 41, "lv" },
        { 42, "lt" },
        { 88, "mg" },
        { 43, "ms" },
        { 44, "mt" },
        { 45, "nb" },
        { 46, "fa" },
        { 47, "otq" },
        { 98, "sm" },
        { 115, "sr-Cyrl" },
        { 50, "sk" },
        { 51, "ty" },
        { 107, "ta" },
        { 108, "te" },
        { 52, "to" },
        { 53, "tr" },
        { 54, "uk" },
        { 55, "ur" },
        { 56, "cy" },
        { 57, "yua" },
    });
}

// The languages have no effect on the answer; only whether the text is empty decides which error
// is given.
void MicrosoftTranslate::translate(const QString &text, Language, Language, TranslateCompletion completion)
{
    OfflineAnswers::translate(text, completion);
}

void MicrosoftTranslate::detect(const QString &text, DetectCompletion completion)
{
    OfflineAnswers::detect(text, completion);
}

void MicrosoftTranslate::audio(const QString &text, Language, AudioCompletion completion)
{
    OfflineAnswers::audio(text, completion);
}

void MicrosoftTranslate::ocr(const Image &image, Language, Language, OcrCompletion completion)
{
    OfflineAnswers::ocr(image, completion);
}

// Passes no ocrTranslation, so the chain has no shortcut past translate; an error from ocr ends it
// with both results empty.
void MicrosoftTranslate::ocrAndTranslate(
    const Image &image, Language from, Language to, OcrSuccess ocrSuccess, OcrAndTranslateCompletion completion)
{
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion));
}
