/*
 * Keeps the details of an HTTP failure, passing the description through withoutUrlSecrets before
 * storing it.
 */
#include "app/net/HttpError.h"

#include "app/net/UrlRedaction.h"

HttpError::HttpError(Kind kind, const QString &description, int status, const QByteArray &body)
    : kind(kind)
    , description(withoutUrlSecrets(description))
    , status(status)
    , body(body)
{
}
