#include "base/net/UrlRedaction.h"

#include <QRegularExpression>

QString withoutUrlQueries(const QString &text)
{
    static const QRegularExpression query(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.-]*://[^\s?#]*)\?[^\s#]*)"));
    QString redacted = text;
    return redacted.replace(query, QStringLiteral("\\1"));
}
