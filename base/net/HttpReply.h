#pragma once

#include "base/net/HttpHeaderLines.h"

#include <QByteArray>
#include <QJsonDocument>

// A reply that passed the client's checks.
struct HttpReply {
    int status = 0;
    QByteArray mediaType; // lower case, without parameters
    QByteArray body;
    QJsonDocument json; // the parsed body, for clients that read JSON
    HttpHeaderLines headers;
};
