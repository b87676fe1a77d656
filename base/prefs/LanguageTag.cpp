/*
 * Builds the fallback list by cutting the tag at its last "-" or "_" until nothing is left.
 */
#include "base/prefs/LanguageTag.h"

#include <QRegularExpression>

namespace LanguageTag
{

QStringList withFallbacks(const QString &tag)
{
    static const QRegularExpression separator(QStringLiteral("[-_]"));
    QStringList tags;
    QString shorter = tag;
    while (!shorter.isEmpty()) {
        tags.append(shorter);
        const qsizetype cut = shorter.lastIndexOf(separator);
        // A separator at index 0 ends the loop, so "-x" gives just "-x".
        shorter = cut > 0 ? shorter.left(cut) : QString();
    }
    return tags;
}

} // namespace LanguageTag
