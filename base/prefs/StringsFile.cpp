/*
 * Turns the bytes of a string table into a hash of keys and values, all or nothing. load reads the
 * file and passes its bytes to parse, which decodes them and steps a Reader through key, '=',
 * value and ';' until the text ends. The Reader holds the position, the line number and the first
 * error. An error ends the loop, and parse then drops the entries gathered so far, so a caller
 * never gets half a table.
 */
#include "base/prefs/StringsFile.h"

#include "base/util/AppLog.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace StringsFile
{

namespace
{

// Takes ASCII digits and letters only; QChar's own digit test would also accept the digits of
// other scripts.
bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Reads the tokens of one table; the first error stops it.
class Reader
{
public:
    explicit Reader(QString text)
        : m_text(std::move(text))
    {
    }

    // Whitespace and comments; false after an unclosed comment.
    bool skipSpaceAndComments()
    {
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            if (c.isSpace()) {
                advance();
            } else if (m_text.mid(m_position, 2) == QLatin1String("//")) {
                while (m_position < m_text.size() && m_text.at(m_position) != QLatin1Char('\n'))
                    advance();
            } else if (m_text.mid(m_position, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                if (end < 0)
                    return fail(QStringLiteral("a comment is not closed"));
                // Steps through the comment instead of jumping to its end, so that advance counts
                // the line breaks inside it.
                while (m_position < end + 2)
                    advance();
            } else {
                return true;
            }
        }
        return true;
    }

    bool atEnd() const { return m_position >= m_text.size(); }

    bool expect(QChar symbol, const QString &what)
    {
        if (!skipSpaceAndComments())
            return false;
        if (atEnd() || m_text.at(m_position) != symbol)
            return fail(QStringLiteral("expected ") + what);
        advance();
        return true;
    }

    // Gives the text between two quotes with its escapes resolved. An empty pair of quotes is a
    // valid empty text, while no value means that an error has been recorded. Line breaks inside
    // the quotes are kept.
    std::optional<QString> quotedText(const QString &what)
    {
        if (!expect(QLatin1Char('"'), what))
            return std::nullopt;
        QString text;
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            advance();
            if (c == QLatin1Char('"'))
                return text;
            if (c != QLatin1Char('\\')) {
                text.append(c);
                continue;
            }
            if (!appendEscape(text))
                return std::nullopt;
        }
        fail(QStringLiteral("a quoted text is not closed"));
        return std::nullopt;
    }

    QString error() const { return m_error; }

private:
    // Called with the backslash already consumed; reads the rest of the escape and appends one
    // UTF-16 unit.
    bool appendEscape(QString &text)
    {
        if (atEnd())
            return fail(QStringLiteral("a quoted text is not closed"));
        const QChar c = m_text.at(m_position);
        advance();
        switch (c.unicode()) {
        case 'n':
            text.append(QLatin1Char('\n'));
            return true;
        case 't':
            text.append(QLatin1Char('\t'));
            return true;
        case 'r':
            text.append(QLatin1Char('\r'));
            return true;
        case 'U':
        case 'u': {
            // Near the end of the text mid returns fewer than four characters, hence the size test
            // before the digits are used. "\U4F60" appends the unit 0x4F60; a character beyond 16
            // bits takes two such escapes.
            const QString digits = m_text.mid(m_position, 4);
            if (digits.size() != 4 || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
                return fail(QStringLiteral("\\U needs four hexadecimal digits"));
            for (int i = 0; i < 4; ++i)
                advance();
            text.append(QChar(digits.toUShort(nullptr, 16)));
            return true;
        }
        default:
            text.append(c); // \" \\ and any other escaped character stand for themselves
            return true;
        }
    }

    // The one place that moves the position, so the line number stays right. The position must
    // still be inside the text.
    void advance()
    {
        if (m_text.at(m_position) == QLatin1Char('\n'))
            ++m_line;
        ++m_position;
    }

    // Keeps the first message only and returns false, so callers can return its result directly.
    // The line is the one reached so far: an unclosed comment is reported where it starts, an
    // unclosed quote at the end of the text.
    bool fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("line %1: %2").arg(m_line).arg(message);
        return false;
    }

    QString m_text;
    qsizetype m_position = 0;
    int m_line = 1;
    QString m_error;
};

// A byte-order mark picks the encoding; without one the bytes are taken as UTF-8. The text is
// converted before hasError is asked, since errors show only during the conversion.
std::optional<QString> decode(const QByteArray &data)
{
    QStringDecoder decoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

ParseResult parse(const QByteArray &data)
{
    ParseResult result;
    const std::optional<QString> text = decode(data);
    if (!text) {
        result.error = QStringLiteral("the text is neither UTF-8 nor UTF-16");
        return result;
    }

    Reader reader(*text);
    // Ends at the end of the text or at an unclosed comment. Text with nothing but space and
    // comments is a valid empty table.
    while (reader.skipSpaceAndComments() && !reader.atEnd()) {
        const std::optional<QString> key = reader.quotedText(QStringLiteral("a quoted key"));
        if (!key || !reader.expect(QLatin1Char('='), QStringLiteral("'=' after a key")))
            break;
        const std::optional<QString> value = reader.quotedText(QStringLiteral("a quoted value after '='"));
        if (!value || !reader.expect(QLatin1Char(';'), QStringLiteral("';' after a value")))
            break;
        result.entries.insert(*key, *value);
    }
    // Each way out of the loop before the end has recorded an error, so an empty one means that
    // the whole text was read.
    result.error = reader.error();
    if (!result.ok())
        result.entries.clear();
    return result;
}

QHash<QString, QString> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog("Cannot read the string table %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return {};
    }
    ParseResult result = parse(file.readAll());
    if (!result.ok())
        AppLog("The string table %s is broken (%s)", qUtf8Printable(path), qUtf8Printable(result.error));
    // The entries are a member of a local object, which a plain return would copy; the move avoids
    // that.
    return std::move(result.entries);
}

} // namespace StringsFile
