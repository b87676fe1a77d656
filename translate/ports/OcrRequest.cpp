/*
 * Fails every request with a NoHost error, on a later turn of the event loop, never inside the
 * call itself.
 */
#include "translate/ports/OcrRequest.h"

#include "base/util/AppLog.h"

#include <QCoreApplication>
#include <QTimer>

void NullOcrRequest::recognizeText(const QImage &, const QString &, Success, Failure failure)
{
    AppLog("Text recognition is not built yet");
    // With the application object as context, the callback runs on that object's thread and is
    // dropped if the object goes first.
    QTimer::singleShot(0, QCoreApplication::instance(), [failure = std::move(failure)] {
        failure(HttpError(HttpError::Kind::NoHost, QStringLiteral("The text recognition service is not available")));
    });
}
