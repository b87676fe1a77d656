/*
 * Calls an engine's completion straight away with an error chosen from the input alone. Two small
 * helpers build the errors, and the result beside them stays empty.
 */
#include "translate/engines/OfflineAnswers.h"

#include "translate/snapshot/Image.h"

namespace OfflineAnswers
{

namespace
{

TranslateEngineError unsupported()
{
    return TranslateError::errorWithType(TranslateErrorTypeUnsupported);
}

TranslateEngineError missing(const QString &message)
{
    return TranslateError::errorWithType(TranslateErrorTypeParameter, message);
}

} // namespace

TranslateEngineError emptyTextError()
{
    return missing(QStringLiteral("翻译的文本为空"));
}

// An empty std::function is skipped here and below, because calling one throws
// std::bad_function_call.
void translate(const QString &text, const Translate::TranslateCompletion &completion)
{
    if (completion)
        completion(std::nullopt, text.isEmpty() ? emptyTextError() : unsupported());
}

// LanguageAuto accompanies both errors, so a caller has to test the error rather than the
// language.
void detect(const QString &text, const Translate::DetectCompletion &completion)
{
    if (completion)
        completion(LanguageAuto, text.isEmpty() ? missing(QStringLiteral("识别语言的文本为空")) : unsupported());
}

void audio(const QString &text, const Translate::AudioCompletion &completion)
{
    if (completion)
        completion(std::nullopt, text.isEmpty() ? missing(QStringLiteral("获取音频的文本为空")) : unsupported());
}

void ocr(const Image &image, const Translate::OcrCompletion &completion)
{
    if (completion)
        completion(std::nullopt, image.hasPixels() ? unsupported() : missing(QStringLiteral("图片为空")));
}

} // namespace OfflineAnswers
