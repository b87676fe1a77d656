/*
 * Logs each request's address without its query and replies with a constant HTML page.
 */
#include "home/web/CustomSchemeHandler.h"

#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

void CustomSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    AppLog("Intercepted request URL: %s", qUtf8Printable(logExcerpt(job->requestUrl().toString(QUrl::RemoveQuery))));
    // The job is the buffer's parent, so the buffer lasts while the reply is read.
    auto *body = new QBuffer(job);
    body->setData(QByteArrayLiteral("<html><body><h1>Intercepted Request</h1></body></html>"));
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), body);
}
