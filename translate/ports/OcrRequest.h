#pragma once

#include "base/net/HttpError.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The text-recognition service, as the screen-region capture asks it about a captured
// image. Exactly one callback runs, later, on the main thread.
class OcrRequest
{
public:
    // The service's reply; its "words_result" entries hold the lines found.
    using Success = std::function<void(const QJsonObject &reply)>;
    using Failure = std::function<void(const HttpError &error)>;

    virtual ~OcrRequest() = default;

    // image: a JPEG as one line of Base64. The service is told the user's recognition
    // language, or to detect it.
    virtual void recognizeText(const QString &image, Success success, Failure failure) = 0;
};
