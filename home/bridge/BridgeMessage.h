#pragma once

#include <QString>

#include <optional>

// What a page posted on one of its two channels, read from the JSON text the page's
// script made of it. Anything else than the one value of the expected form reads as nothing.
namespace BridgeMessage
{

struct Query {
    QString request;
    // The page function that gets the answer; may be empty or no callable name.
    QString callBack;
};

// The body of a "CefViewQuery" message: an object with a "request" text.
std::optional<Query> readQuery(const QString &bodyJson);
// The body of a "PlaySound" message: a text (a web or data address).
std::optional<QString> readFileOffer(const QString &bodyJson);
// A plain function name or a dotted path of names, which a script may call as it stands.
bool isCallableName(const QString &name);

} // namespace BridgeMessage
