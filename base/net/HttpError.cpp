/*
 * Builds the error value, stripping URL secrets from the description here so that callers need
 * not.
 */
#include "base/net/HttpError.h"

#include "base/net/UrlRedaction.h"

HttpError::HttpError(Kind kind, const QString &description, int status, const QByteArray &body)
    : kind(kind)
    , description(withoutUrlSecrets(description))
    , status(status)
    , body(body)
{
}
