/*
 * Builds JavaScript source as text; running it is left to the caller.
 */
#include "home/web/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace PageScripts
{

QString quoted(const QString &text)
{
    // The text is wrapped in an array to form a JSON document, then the brackets are cut off: a"b
    // becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString setLang(const QString &code)
{
    return QStringLiteral("setLang(%1);").arg(quoted(code));
}

QString storeToken(const QString &token)
{
    return QStringLiteral("localStorage.setItem('DESKLOOM_TOKEN',%1);").arg(quoted(token));
}

// The read is asynchronous, so the result arrives through the handler and not as the script's
// value.
QString readBlob(const QString &blobAddress)
{
    return QStringLiteral("var xhr = new XMLHttpRequest();xhr.open('GET', %1, true);xhr.responseType = 'blob';"
                          "xhr.onload = function(e) {if (this.status == 200) {var blob = this.response;"
                          "var reader = new FileReader();reader.readAsDataURL(blob);reader.onloadend = function() {"
                          "window.webkit.messageHandlers.PlaySound.postMessage(reader.result);}}};xhr.send();")
        .arg(quoted(blobAddress));
}

// Catches only what is raised while the script itself runs, not errors from later callbacks such
// as onload in readBlob(). The script must not end in a line comment, which would swallow the
// closing braces.
QString reportingErrors(const QString &script)
{
    return QStringLiteral("(function(){try{%1}catch(e){return String(e);}return null;})()").arg(script);
}

} // namespace PageScripts
