/*
 * Turns both forms of translation call into one network request and reports back through the
 * caller's completion. The form with language numbers takes its code from this engine's languages,
 * the form with a display name asks the language preferences. Both turn empty text away first,
 * then meet in request(). A completion gets either a result or an error, with the other argument
 * left empty.
 */
#include "translate/engines/BaiduTranslate.h"

#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LanguageManger.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"
#include "translate/engines/OfflineAnswers.h"

namespace
{

// The translation-target list of the language preferences.
constexpr int TargetList = 3;

// An empty completion is allowed: calling an empty std::function would throw, so it is tested here
// once for both outcomes.
void answer(const Translate::TranslateCompletion &completion, const std::optional<TranslateResult> &result,
    const Translate::Error &error)
{
    if (completion)
        completion(result, error);
}

} // namespace

// Both objects are held by reference and must outlive the engine. The callbacks made in request()
// capture no engine pointer, so a late answer does not need the engine.
BaiduTranslate::BaiduTranslate(RVHttpRequestManager &requests, const LanguageManger &languages)
    : m_requests(requests)
    , m_languages(languages)
{
}

QString BaiduTranslate::identifier() const
{
    return QStringLiteral("baidu");
}

QString BaiduTranslate::name() const
{
    return QStringLiteral("百度翻译");
}

QString BaiduTranslate::link() const
{
    return QStringLiteral("https://fanyi.baidu.com");
}

Translate::LanguageTable BaiduTranslate::supportLanguagesDictionary() const
{
    // A number listed twice would leave more keys than entries, for example 30 against 29, and
    // there would be no table to dereference. Keep the numbers unique.
    return *LanguageTable::initWithKeysAndObjects({
        { 0, "" },
        { 1, "zh" },
        { 5, "en" },
        { 3, "yue" },
        { 2, "cht" },
        { 4, "wyw" },
        { 6, "jp" },
        { 7, "kor" },
        { 8, "fra" },
        { 9, "spa" },
        { 10, "th" },
        { 11, "ara" },
        { 12, "ru" },
        { 13, "pt" },
        { 14, "de" },
        { 15, "it" },
        { 16, "el" },
        { 17, "nl" },
        { 18, "pl" },
        { 19, "bul" },
        { 20, "est" },
        { 21, "dan" },
        { 22, "fin" },
        { 23, "cs" },
        { 24, "rom" },
        { 25, "slo" },
        { 26, "swe" },
        { 27, "hu" },
        { 28, "vie" },
    });
}

void BaiduTranslate::translate(const QString &text, Language from, Language to, TranslateCompletion completion)
{
    if (text.isEmpty()) {
        answer(completion, std::nullopt, OfflineAnswers::emptyTextError());
        return;
    }
    // Only the code for the target goes out; from has no effect on the query and is merely handed
    // back in the result.
    request(text, languageStringFromEnum(to).value_or(QString()), from, to, std::move(completion));
}

void BaiduTranslate::translate(const QString &text, const QString &target, TranslateCompletion completion)
{
    if (text.isEmpty()) {
        answer(completion, std::nullopt, OfflineAnswers::emptyTextError());
        return;
    }
    const QString code = m_languages.getLanguageValue(TargetList, target);
    if (code.isEmpty()) {
        answer(completion, std::nullopt,
            TranslateError::errorWithType(TranslateErrorTypeParameter, QStringLiteral("无法获取到翻译语音")));
        return;
    }
    // Only a code is known here, no language number, so the result reports LanguageAuto for both
    // sides.
    request(text, code, LanguageAuto, LanguageAuto, std::move(completion));
}

void BaiduTranslate::request(
    const QString &text, const QString &targetCode, Language from, Language to, TranslateCompletion completion)
{
    m_requests.httpBaiduTranslateRequestWithQ(
        text, QStringLiteral("auto"), targetCode,
        [text, from, to, completion](const QString &translation) {
            AppLog("划词翻译结果：%s", qUtf8Printable(logExcerpt(translation)));
            TranslateResult result;
            result.text = text;
            result.from = from;
            result.to = to;
            result.normalResults = { translation };
            answer(completion, result, std::nullopt);
        },
        [completion](const HttpError &) {
            // The HTTP error's details are dropped; the caller learns only that the request
            // failed, as distinct from the parameter error for an unknown target name.
            AppLog("文本翻译失败！");
            answer(completion, std::nullopt, TranslateError::errorWithType(TranslateErrorTypeRequest));
        });
}

void BaiduTranslate::detect(const QString &text, DetectCompletion completion)
{
    OfflineAnswers::detect(text, completion);
}

void BaiduTranslate::audio(const QString &text, Language, AudioCompletion completion)
{
    OfflineAnswers::audio(text, completion);
}

void BaiduTranslate::ocr(const Image &image, Language, Language, OcrCompletion completion)
{
    OfflineAnswers::ocr(image, completion);
}

void BaiduTranslate::ocrAndTranslate(
    const Image &image, Language from, Language to, OcrSuccess ocrSuccess, OcrAndTranslateCompletion completion)
{
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion));
}
