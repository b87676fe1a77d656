#pragma once

#include "translate/engines/JxOrderedDictionary.h"
#include "translate/engines/Language.h"
#include "translate/engines/TranslateError.h"
#include "translate/engines/TranslateResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

struct Image;

// The base of the translation engines: one outside service each. An engine lists its
// languages with the service's codes in supportLanguagesDictionary; the base derives every
// language lookup from that table. The service operations are for the engines to provide:
// here they throw std::logic_error, which marks a programming error. Every completion is
// called once, with a result or an error; answers that need no request come before the
// call returns. Main thread only.
class Translate : public QObject
{
public:
    using LanguageTable = JxOrderedDictionary<Language, QString>;
    using Error = std::optional<TranslateEngineError>;
    using TranslateCompletion = std::function<void(const std::optional<TranslateResult> &result, const Error &error)>;
    using DetectCompletion = std::function<void(Language language, const Error &error)>;
    using AudioCompletion = std::function<void(const std::optional<QString> &audioUrl, const Error &error)>;
    using OcrCompletion = std::function<void(const std::optional<OCRResult> &result, const Error &error)>;
    using OcrSuccess = std::function<void(const OCRResult &result, bool willTranslate)>;
    using OcrAndTranslateCompletion = std::function<void(
        const std::optional<OCRResult> &ocrResult, const std::optional<TranslateResult> &result, const Error &error)>;

    Translate() = default;
    ~Translate() override = default;

    // The tables, each made on its first read from the one before it.
    const LanguageTable &langDict();
    void setLangDict(LanguageTable langDict);
    const QList<Language> &languages();
    void setLanguages(const QList<Language> &languages);
    const QHash<Language, QString> &langStringFromEnumDict();
    void setLangStringFromEnumDict(const QHash<Language, QString> &table);
    // Missing when two languages share a code.
    const std::optional<QHash<QString, Language>> &langEnumFromStringDict();
    void setLangEnumFromStringDict(const std::optional<QHash<QString, Language>> &table);
    const QHash<Language, qsizetype> &langIndexDict();
    void setLangIndexDict(const QHash<Language, qsizetype> &table);

    // The service's code of the language; nothing when the engine lacks it.
    std::optional<QString> languageStringFromEnum(Language language);
    // The language of the code; LanguageAuto when none, or when codes are shared.
    Language languageEnumFromString(const QString &code);
    // The language's place in languages(); 0 when the engine lacks it.
    qsizetype indexForLanguage(Language language);

    virtual QString identifier() const;
    virtual QString name() const;
    // The service's own translation site.
    virtual QString link() const;
    // A new table on every call, in the engine's order; the first entry is LanguageAuto.
    virtual LanguageTable supportLanguagesDictionary() const;
    virtual void translate(const QString &text, Language from, Language to, TranslateCompletion completion);
    // target: the display name of a translation target in the interface language.
    virtual void translate(const QString &text, const QString &target, TranslateCompletion completion);
    virtual void detect(const QString &text, DetectCompletion completion);
    virtual void audio(const QString &text, Language from, AudioCompletion completion);
    virtual void ocr(const Image &image, Language from, Language to, OcrCompletion completion);
    virtual void ocrAndTranslate(
        const Image &image, Language from, Language to, OcrSuccess ocrSuccess, OcrAndTranslateCompletion completion);

protected:
    // The translation an engine's OCR already gave with the recognised text, else nothing.
    using OcrTranslation = std::function<std::optional<TranslateResult>(const OCRResult &recognised)>;

    // The engines' OCR followed by a translation of the recognised text, unless
    // ocrTranslation gives one. The chain holds the engine weakly: when the engine is gone
    // by the time the text is recognised, it ends without a completion.
    void ocrThenTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
        OcrAndTranslateCompletion completion, OcrTranslation ocrTranslation = {});

private:
    [[noreturn]] static void mustOverride(const char *selector);

    std::optional<LanguageTable> m_langDict;
    std::optional<QList<Language>> m_languages;
    std::optional<QHash<Language, QString>> m_langStringFromEnumDict;
    std::optional<QHash<QString, Language>> m_langEnumFromStringDict;
    std::optional<QHash<Language, qsizetype>> m_langIndexDict;
};
