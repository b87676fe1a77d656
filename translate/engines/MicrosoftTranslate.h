#pragma once

#include "translate/engines/Translate.h"

// The engine of the Microsoft translation service. It sends no request: every operation
// checks its input and answers at once with an error.
class MicrosoftTranslate : public Translate
{
public:
    QString identifier() const override;
    QString name() const override;
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    void translate(const QString &text, Language from, Language to, TranslateCompletion completion) override;
    void detect(const QString &text, DetectCompletion completion) override;
    void audio(const QString &text, Language from, AudioCompletion completion) override;
    void ocr(const Image &image, Language from, Language to, OcrCompletion completion) override;
    void ocrAndTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion) override;
};
