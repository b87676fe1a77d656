#pragma once

#include "translate/engines/Translate.h"

// The engine of the Youdao translation service. It sends no request: every operation
// answers at once. After an OCR it decides whether the OCR's own translations are the
// result or the recognised text is translated again.
class YoudaoTranslate : public Translate
{
public:
    QString identifier() const override;
    QString name() const override;
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    void translate(const QString &text, Language from, Language to, TranslateCompletion completion) override;
    void detect(const QString &text, DetectCompletion completion) override;
    // Any non-empty text answers the type-3 error, whatever the language.
    void audio(const QString &text, Language from, AudioCompletion completion) override;
    void ocr(const Image &image, Language from, Language to, OcrCompletion completion) override;
    // The OCR, then the text translated again, or the OCR's translations given directly.
    // Holds the engine weakly: when it is gone before the second translation, nothing
    // more is called.
    void ocrAndTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion) override;

    // Whether the recognised text goes to the translation again rather than out directly:
    // another target was asked for, or the OCR's target is Chinese or English and its text
    // holds no space (a single word).
    static bool translatesAgain(const OCRResult &recognised, Language to);

private:
    // The OCR's own translations as the result, linked to the site's page of the text.
    static TranslateResult directResult(const OCRResult &recognised);
};
