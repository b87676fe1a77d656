#pragma once

#include "translate/ports/OcrRequest.h"

// The screen-region capture's text recognition: the OCR service's request, with the
// session's token and the user's recognition language.
class OcrRequestBinding : public OcrRequest
{
public:
    void recognizeText(const QString &image, Success success, Failure failure) override;
};
