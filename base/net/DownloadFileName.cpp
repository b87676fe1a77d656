/*
 * Works out a file name from a Content-Disposition header, with the address as fallback. The
 * header is split into parameters, each value is decoded by the rules of its form, and the winner
 * is cut down to its last path part. choose runs that reduction on both sources, so a header name
 * that is rejected gives way to the address's name.
 */
#include "base/net/DownloadFileName.h"

#include <QList>

#include <algorithm>

namespace DownloadFileName
{

namespace
{

// A quoted-string's content with its backslash escapes undone.
QByteArray unquoted(const QByteArray &value)
{
    // A bare token such as a.zip is returned as it came.
    if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"'))
        return value;
    QByteArray text;
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        // Skipping the backslash keeps the character after it: a\"b becomes a"b. A backslash right
        // before the closing quote has nothing to escape and stays.
        if (value[i] == '\\' && i + 1 < value.size() - 1)
            ++i;
        text += value[i];
    }
    return text;
}

// charset'language'percent-encoded text; only UTF-8 and US-ASCII are read.
QString extendedValue(const QByteArray &value)
{
    // UTF-8''a%20b.zip splits into "UTF-8", an empty language and "a%20b.zip", which decodes to "a
    // b.zip".
    const QList<QByteArray> parts = value.split('\'');
    if (parts.size() != 3)
        return {};
    const QByteArray charset = parts[0].toLower();
    if (charset != "utf-8" && charset != "us-ascii")
        return {};
    return QString::fromUtf8(QByteArray::fromPercentEncoding(parts[2]));
}

// Splits at semicolons outside quotes.
QList<QByteArray> parameters(const QByteArray &value)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Both bytes are kept for unquoted to undo later. Taking them together stops an escaped
        // quote from ending the quoted text, where a following semicolon would split it.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current.trimmed();
    return parts;
}

} // namespace

QString fromContentDisposition(const QByteArray &value)
{
    QString plain;
    QString extended;
    for (const QByteArray &parameter : parameters(value)) {
        const qsizetype equals = parameter.indexOf('=');
        // The leading "attachment" has no equals sign and is skipped here, as is a parameter
        // without a name.
        if (equals <= 0)
            continue;
        const QByteArray key = parameter.left(equals).trimmed().toLower();
        const QByteArray content = parameter.mid(equals + 1).trimmed();
        if (key == "filename*")
            extended = extendedValue(content);
        else if (key == "filename")
            plain = QString::fromUtf8(unquoted(content));
    }
    return extended.isEmpty() ? plain : extended;
}

QString safeBaseName(const QString &name)
{
    // lastIndexOf gives -1 when nothing is found, so a name without separators is taken from
    // position 0, whole.
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(separator + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    for (const QChar c : base) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return base;
}

QString choose(const QByteArray &contentDisposition, const QUrl &url)
{
    const QString suggested = safeBaseName(fromContentDisposition(contentDisposition));
    return suggested.isEmpty() ? safeBaseName(url.fileName()) : suggested;
}

} // namespace DownloadFileName
