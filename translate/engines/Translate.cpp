/*
 * Keeps an engine's language tables and runs its OCR-then-translate chain.
 * supportLanguagesDictionary fills langDict, which yields the language list and the code tables in
 * both directions; the positions come from the language list. A table is built when first read and
 * then kept in its member, so a setter affects only derived tables that have not been built yet.
 * The service operations throw until a subclass overrides them, and ocrThenTranslate relies on the
 * subclass's ocr and translate.
 */
#include "translate/engines/Translate.h"

#include "translate/snapshot/Image.h"

#include <QPointer>

#include <stdexcept>

namespace
{

// Nothing when two keys share a value.
std::optional<QHash<QString, Language>> reversed(const QHash<Language, QString> &table)
{
    QHash<QString, Language> reversedTable;
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        // One shared code gives up the whole reversal, not just that entry: if 1 and 2 both had
        // the code "zh", even the unique codes could no longer be looked up.
        if (reversedTable.contains(entry.value()))
            return std::nullopt;
        reversedTable.insert(entry.value(), entry.key());
    }
    return reversedTable;
}

// The list {0, 1, 5} gives 0 for 0, 1 for 1 and 2 for 5. A language listed twice gets its last
// position, because insert replaces the earlier value.
QHash<Language, qsizetype> positionsOf(const QList<Language> &languages)
{
    QHash<Language, qsizetype> positions;
    for (qsizetype index = 0; index < languages.size(); ++index)
        positions.insert(languages.at(index), index);
    return positions;
}

} // namespace

void Translate::mustOverride(const char *selector)
{
    throw std::logic_error(
        QStringLiteral("You must override %1 in a subclass.").arg(QString::fromLatin1(selector)).toStdString());
}

const Translate::LanguageTable &Translate::langDict()
{
    if (!m_langDict)
        m_langDict = supportLanguagesDictionary();
    return *m_langDict;
}

void Translate::setLangDict(LanguageTable langDict)
{
    m_langDict = std::move(langDict);
}

const QList<Language> &Translate::languages()
{
    if (!m_languages)
        m_languages = langDict().sortedKeys();
    return *m_languages;
}

void Translate::setLanguages(const QList<Language> &languages)
{
    m_languages = languages;
}

const QHash<Language, QString> &Translate::langStringFromEnumDict()
{
    if (!m_langStringFromEnumDict)
        m_langStringFromEnumDict = langDict().keysAndObjects();
    return *m_langStringFromEnumDict;
}

void Translate::setLangStringFromEnumDict(const QHash<Language, QString> &table)
{
    m_langStringFromEnumDict = table;
}

const std::optional<QHash<QString, Language>> &Translate::langEnumFromStringDict()
{
    // A failed reversal leaves the member empty, so with shared codes it is tried again on each
    // call. The optional itself is returned, unlike in the other getters, and callers must test it
    // before use.
    if (!m_langEnumFromStringDict)
        m_langEnumFromStringDict = reversed(langDict().keysAndObjects());
    return m_langEnumFromStringDict;
}

void Translate::setLangEnumFromStringDict(const std::optional<QHash<QString, Language>> &table)
{
    m_langEnumFromStringDict = table;
}

const QHash<Language, qsizetype> &Translate::langIndexDict()
{
    if (!m_langIndexDict)
        m_langIndexDict = positionsOf(languages());
    return *m_langIndexDict;
}

void Translate::setLangIndexDict(const QHash<Language, qsizetype> &table)
{
    m_langIndexDict = table;
}

std::optional<QString> Translate::languageStringFromEnum(Language language)
{
    const QHash<Language, QString> &table = langStringFromEnumDict();
    const auto entry = table.constFind(language);
    if (entry == table.constEnd())
        return std::nullopt;
    return *entry;
}

Language Translate::languageEnumFromString(const QString &code)
{
    const std::optional<QHash<QString, Language>> &table = langEnumFromStringDict();
    return table ? table->value(code, LanguageAuto) : LanguageAuto;
}

// 0 is also the position of the first language, so the result alone does not tell a missing
// language from that one.
qsizetype Translate::indexForLanguage(Language language)
{
    return langIndexDict().value(language, 0);
}

QString Translate::identifier() const
{
    mustOverride("identifier");
}

QString Translate::name() const
{
    mustOverride("name");
}

QString Translate::link() const
{
    mustOverride("link");
}

Translate::LanguageTable Translate::supportLanguagesDictionary() const
{
    mustOverride("supportLanguagesDictionary");
}

void Translate::translate(const QString &, Language, Language, TranslateCompletion)
{
    mustOverride("translate:from:to:completion:");
}

void Translate::translate(const QString &, const QString &, TranslateCompletion)
{
    mustOverride("translate:to:completion:");
}

void Translate::detect(const QString &, DetectCompletion)
{
    mustOverride("detect:completion:");
}

void Translate::audio(const QString &, Language, AudioCompletion)
{
    mustOverride("audio:from:completion:");
}

void Translate::ocr(const Image &, Language, Language, OcrCompletion)
{
    mustOverride("ocr:from:to:completion:");
}

void Translate::ocrAndTranslate(const Image &, Language, Language, OcrSuccess, OcrAndTranslateCompletion)
{
    mustOverride("ocrAndTranslate:from:to:ocrSuccess:completion:");
}

void Translate::ocrThenTranslate(const Image &image, Language from, Language to, OcrSuccess ocrSuccess,
    OcrAndTranslateCompletion completion, OcrTranslation ocrTranslation)
{
    // Checked before ocr is called, so an image without pixels is answered at once and ocrSuccess
    // is not called.
    if (!image.hasPixels()) {
        if (completion)
            completion(std::nullopt, std::nullopt,
                TranslateError::errorWithType(TranslateErrorTypeParameter, QStringLiteral("图片为空")));
        return;
    }
    // The callback may run after the engine has been destroyed; the QPointer then reads as null,
    // where a captured this would dangle.
    const QPointer<Translate> engine(this);
    ocr(image, from, to,
        [engine, from, to, ocrSuccess = std::move(ocrSuccess), completion = std::move(completion),
            ocrTranslation = std::move(ocrTranslation)](const std::optional<OCRResult> &result, const Error &error) {
            // Without a result the OCR's own error is passed on unchanged, and neither ocrSuccess
            // nor translate is called.
            if (!result) {
                if (completion)
                    completion(std::nullopt, std::nullopt, error);
                return;
            }
            // Copied because the translation's callback needs the text later, when the reference
            // handed to this callback may no longer be valid.
            const OCRResult recognised = *result;
            // An absent ocrTranslation counts as one that gives nothing. When it does give a
            // result, ocrSuccess gets false, the completion follows directly and translate is not
            // called.
            if (const std::optional<TranslateResult> translated
                = ocrTranslation ? ocrTranslation(recognised) : std::nullopt) {
                if (ocrSuccess)
                    ocrSuccess(recognised, false);
                if (completion)
                    completion(recognised, translated, std::nullopt);
                return;
            }
            if (ocrSuccess)
                ocrSuccess(recognised, true);
            // Tested after ocrSuccess, since that callback may itself destroy the engine.
            if (!engine)
                return;
            // If the translation fails, the completion still gets the recognised text along with
            // the error, so the OCR's work is not lost.
            engine->translate(recognised.mergedText, from, to,
                [recognised, completion](const std::optional<TranslateResult> &translated, const Error &error) {
                    if (completion)
                        completion(recognised, translated, error);
                });
        });
}
