#include "base/util/LogExcerpt.h"

QString logExcerpt(const QString &text, qsizetype shown)
{
    if (text.size() <= shown)
        return text;
    qsizetype cut = shown;
    // Half a surrogate pair would be written as a replacement sign.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("... (%1 characters)").arg(text.size());
}
