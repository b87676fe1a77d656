#pragma once

#include "base/net/HttpError.h"

#include <QImage>
#include <QString>

#include <functional>

// The text-recognition service, as the screen-region capture asks it about a captured
// image. Exactly one callback runs, later, on the main thread.
class OcrRequest
{
public:
    // The recognised lines, each ending in a line feed; empty when the image holds no text.
    using Success = std::function<void(const QString &text)>;
    using Failure = std::function<void(const HttpError &error)>;

    virtual ~OcrRequest() = default;

    // language: the service's code of the text's language, or "auto" to detect it.
    virtual void recognizeText(const QImage &image, const QString &language, Success success, Failure failure) = 0;
};

// Stands in until the service's request exists: every request fails with a line in the log.
class NullOcrRequest : public OcrRequest
{
public:
    void recognizeText(const QImage &image, const QString &language, Success success, Failure failure) override;
};
