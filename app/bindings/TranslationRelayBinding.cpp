/*
 * Passes a translation request with its two languages to the static HqHTTPRequest call, moving
 * both callbacks along.
 */
#include "app/bindings/TranslationRelayBinding.h"

#include "base/net/HqHTTPRequest.h"

void TranslationRelayBinding::httpGoogleTranslateRequestWithQ(
    const QString &text, const QString &from, const QString &to, Success success, Failure failure)
{
    HqHTTPRequest::httpGoogleTranslateRequestWithQ(text, from, to, std::move(success), std::move(failure));
}
