/*
 * Passes an image and both callbacks to the static text-recognition request of HqHTTPRequest.
 */
#include "app/bindings/OcrRequestBinding.h"

#include "base/net/HqHTTPRequest.h"

void OcrRequestBinding::recognizeText(const QString &image, Success success, Failure failure)
{
    HqHTTPRequest::baiduCharacterRecognitionWithImageUrlcode(image, std::move(success), std::move(failure));
}
