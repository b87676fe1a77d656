#pragma once

#include "translate/engines/Translate.h"
#include "translate/engines/YoudaoTranslate.h"

#include <memory>

// The engine of the Google translation service, with a China-region identity. It sends no
// request: every operation answers at once; its OCR is its Youdao engine's.
class GoogleTranslate : public Translate
{
public:
    // Made on the first read and kept.
    YoudaoTranslate &youdao();
    void setYoudao(std::unique_ptr<YoudaoTranslate> youdao);
    // Selects the China-region identity; read on every identity call.
    bool isCN() const { return m_isCN; }
    void setIsCN(bool isCN) { m_isCN = isCN; }

    QString identifier() const override;
    QString name() const override;
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    void translate(const QString &text, Language from, Language to, TranslateCompletion completion) override;
    void detect(const QString &text, DetectCompletion completion) override;
    void audio(const QString &text, Language from, AudioCompletion completion) override;
    // An image goes with the same languages and completion to the Youdao engine.
    void ocr(const Image &image, Language from, Language to, OcrCompletion completion) override;
    void ocrAndTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion) override;

private:
    std::unique_ptr<YoudaoTranslate> m_youdao;
    bool m_isCN = false;
};
