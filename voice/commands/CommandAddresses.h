#pragma once

#include <QString>

// The web addresses voice commands open, as encoded text.
namespace CommandAddresses
{

// The search engine's query prefix with the spoken text appended. The prefix keeps its
// delimiters and escapes; every character of the spoken text but ASCII letters, digits and
// "-._~" is escaped, so speech cannot add parameters or a fragment to the address.
QString searchAddress(const QString &enginePrefix, const QString &spokenText);

// A web-address command's target; "http://" in front when it names no http(s) scheme.
// Existing escapes, delimiters and a fragment are kept.
QString webCommandAddress(const QString &content);

} // namespace CommandAddresses
