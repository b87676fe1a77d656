#pragma once

#include "base/net/HttpHeaderLines.h"

#include <QByteArray>
#include <QString>

// Why a request failed. The description never holds an address's query or user information.
struct HttpError {
    enum class Kind {
        Transport, // no connection, TLS failure, unreadable reply
        Status, // the server answered outside 200-299
        ContentType, // a media type the client does not accept
        TooLarge, // the reply is larger than the client reads
        NotJson, // the body is not JSON
        UnexpectedJson, // JSON, but not of the form the request expects
        NoHost, // the address has no host (no API base yet)
        Refused, // a download from an address that is not https, or with no safe file name
        FileWrite, // the downloaded file could not be written
        TimedOut,
        Cancelled,
    };

    HttpError(Kind kind, const QString &description, int status = 0, const QByteArray &body = {});

    Kind kind;
    QString description;
    int status; // the HTTP status, 0 when no reply arrived
    QByteArray body;
    // The reply's header lines when the server answered with a status outside 200-299.
    HttpHeaderLines headers;
};
