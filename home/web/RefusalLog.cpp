#include "home/web/RefusalLog.h"

#include "base/net/UrlRedaction.h"
#include "base/util/AppLog.h"

#include <QUrl>

void RefusalLog::newPage()
{
    m_logged.clear();
}

void RefusalLog::refused(const QString &kind, const QUrl &page, const QString &what)
{
    if (m_logged.contains(kind))
        return;
    m_logged.insert(kind);
    const QString shown = what.size() > ShownCharacters
        ? what.left(ShownCharacters) + QStringLiteral("... (%1 characters)").arg(what.size())
        : what;
    AppLog("%s: %s from %s (further ones of this page are not logged)", qUtf8Printable(kind),
        qUtf8Printable(withoutUrlSecrets(shown)),
        qUtf8Printable(page.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)));
}
