/*
 * Answers every translation request with a NoHost failure; the success callback is never used.
 */
#include "keys/TranslationRelay.h"

#include "base/util/AppLog.h"

#include <QCoreApplication>
#include <QTimer>

void NullTranslationRelay::httpGoogleTranslateRequestWithQ(
    const QString &, const QString &, const QString &, Success, Failure failure)
{
    AppLog("The translation relay is not available");
    // The zero timer lets this call return before the failure runs from the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), [failure = std::move(failure)] {
        failure(HttpError(HttpError::Kind::NoHost, QStringLiteral("The translation service is not available")));
    });
}
