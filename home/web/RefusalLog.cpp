/*
 * Remembers each pair of kind and origin it has logged and writes a line only for a new pair.
 */
#include "home/web/RefusalLog.h"

#include "base/net/UrlRedaction.h"
#include "base/util/AppLog.h"
#include "base/util/LogExcerpt.h"

#include <QUrl>

namespace
{

// The scheme, host and port: what a page keeps across its reloads and its own navigations.
QString originOf(const QUrl &page)
{
    // The port is -1 when the address names none. Local files without a host all share one origin.
    return QStringLiteral("%1://%2:%3").arg(page.scheme(), page.host().toLower()).arg(page.port());
}

} // namespace

void RefusalLog::refused(const QString &kind, const QUrl &page, const QString &what)
{
    const QString key = kind + QLatin1Char('\n') + originOf(page);
    if (m_logged.contains(key))
        return;
    m_logged.insert(key);
    // The page's query, user info and fragment are left out, as they can carry secrets.
    AppLog("%s: %s from %s (further ones of this origin are not logged)", qUtf8Printable(kind),
        qUtf8Printable(withoutUrlSecrets(logExcerpt(what, ShownCharacters))),
        qUtf8Printable(logExcerpt(page.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment),
            ShownPageCharacters)));
}
