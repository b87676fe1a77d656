#pragma once

#include "translate/engines/Translate.h"

// The answers of the operations for which an engine sends no request: a type-0 error
// naming the missing input, otherwise the type-4 error; given before the call returns.
namespace OfflineAnswers
{

void translate(const QString &text, const Translate::TranslateCompletion &completion);
void detect(const QString &text, const Translate::DetectCompletion &completion);
void audio(const QString &text, const Translate::AudioCompletion &completion);
void ocr(const Image &image, const Translate::OcrCompletion &completion);

// The type-0 error of an empty text to translate.
TranslateEngineError emptyTextError();

} // namespace OfflineAnswers
