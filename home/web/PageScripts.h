#pragma once

#include <QString>

// The scripts the application runs in its pages. Every text put into one is written as
// a JSON string, so quotes, backslashes and line breaks stay text.
namespace PageScripts
{

QString quoted(const QString &text);

// setLang("code");
QString setLang(const QString &code);
// Keeps the token in the page's storage item "DESKLOOM_TOKEN".
QString storeToken(const QString &token);
// Reads the blob address as a data address and posts it to the "PlaySound" handler.
QString readBlob(const QString &blobAddress);
// The script as a function call whose value is the text of an error it raised, else null.
QString reportingErrors(const QString &script);

} // namespace PageScripts
