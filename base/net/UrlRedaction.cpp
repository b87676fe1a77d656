#include "base/net/UrlRedaction.h"

#include <QRegularExpression>

QString withoutUrlSecrets(const QString &text)
{
    static const QRegularExpression userInfo(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://)[^\s/?#]*@)"));
    static const QRegularExpression query(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s?#]*)\?[^\s#]*)"));
    QString redacted = text;
    redacted.replace(userInfo, QStringLiteral("\\1"));
    return redacted.replace(query, QStringLiteral("\\1"));
}

QString hostWithoutUserInfo(const QString &host)
{
    // A host and port hold no "@"; the last one ends the user information.
    return host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
}
