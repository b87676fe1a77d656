#pragma once

#include "translate/engines/Translate.h"

class LanguageManger;
class RVHttpRequestManager;

// The engine of the Baidu general translation service, the one engine that sends a
// request: its two translations go out through the request manager, always from "auto"
// (the service detects the source). Detection, audio and OCR answer at once with the
// type-4 error.
class BaiduTranslate : public Translate
{
public:
    BaiduTranslate(RVHttpRequestManager &requests, const LanguageManger &languages);

    QString identifier() const override;
    QString name() const override;
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    // A target outside the table is sent as "", as for LanguageAuto.
    void translate(const QString &text, Language from, Language to, TranslateCompletion completion) override;
    // target: a display name of the translation-target list; an unknown one sends nothing.
    void translate(const QString &text, const QString &target, TranslateCompletion completion) override;
    void detect(const QString &text, DetectCompletion completion) override;
    void audio(const QString &text, Language from, AudioCompletion completion) override;
    void ocr(const Image &image, Language from, Language to, OcrCompletion completion) override;
    void ocrAndTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion) override;

private:
    // Sends the text from "auto" to the code; the result carries from and to as given.
    void request(
        const QString &text, const QString &targetCode, Language from, Language to, TranslateCompletion completion);

    RVHttpRequestManager &m_requests;
    const LanguageManger &m_languages;
};
