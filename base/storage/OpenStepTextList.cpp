/*
 * Writes a list of texts in the old property-list form and reads it back. write leaves simple
 * items bare and quotes the rest, with escapes that keep the output plain ASCII. read runs a
 * Reader over the text, which gives either the complete list or nothing at all. What write
 * produces, read turns back into equal texts, so a change to the escapes or to the bare characters
 * has to suit both sides.
 */
#include "base/storage/OpenStepTextList.h"

namespace
{

// Shared by writer and reader. Letters and digits outside ASCII are not bare, so they go through
// quotes and the \U escape.
bool isBareCharacter(QChar c)
{
    if (c.unicode() >= 0x80)
        return false;
    return c.isLetterOrNumber() || QStringLiteral("_$+/:.-").contains(c);
}

bool needsQuotes(const QString &item)
{
    // A bare empty item would leave nothing between the commas, which the reader refuses.
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        if (!isBareCharacter(c))
            return true;
    }
    return false;
}

QString quoted(const QString &item)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : item) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            // Four digits with leading zeros keep the next character apart: an e with acute accent
            // followed by "1" becomes "\U00e91", and the reader stops after 00e9. A character
            // beyond 16 bits is written as its two UTF-16 units.
            if (c.unicode() < 0x20 || c.unicode() >= 0x80)
                out += QStringLiteral("\\U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads the list one character at a time; every method leaves the position after what it read.
class Reader
{
public:
    explicit Reader(const QString &text)
        : m_text(text)
    {
    }

    // Reads the brackets and everything between them; any mismatch makes the whole result nothing.
    std::optional<QStringList> list()
    {
        skipSpace();
        if (!take(QLatin1Char('(')))
            return std::nullopt;
        QStringList items;
        skipSpace();
        // Each item must be followed by a comma or the closing bracket. "(a,)" therefore gives one
        // item, while "(,a)" gives nothing. At the end of the text item() finds no character and
        // fails, so a missing bracket cannot keep the loop running.
        while (!take(QLatin1Char(')'))) {
            std::optional<QString> item = this->item();
            if (!item)
                return std::nullopt;
            items << *item;
            skipSpace();
            if (take(QLatin1Char(',')))
                skipSpace();
            else if (!peek(QLatin1Char(')')))
                return std::nullopt;
        }
        skipSpace();
        // Only space may follow the closing bracket.
        if (m_position != m_text.size())
            return std::nullopt;
        return items;
    }

private:
    std::optional<QString> item()
    {
        if (take(QLatin1Char('"')))
            return quotedItem();
        const qsizetype start = m_position;
        while (m_position < m_text.size() && isBareCharacter(m_text[m_position]))
            ++m_position;
        // No bare character here means a missing item or a nested form such as "(" or "{", which
        // is not a text.
        if (m_position == start)
            return std::nullopt;
        return m_text.mid(start, m_position - start);
    }

    // Starts behind the opening quote and ends behind the closing one. Running out of text first
    // gives nothing.
    std::optional<QString> quotedItem()
    {
        QString item;
        while (m_position < m_text.size()) {
            const QChar c = m_text[m_position++];
            if (c == QLatin1Char('"'))
                return item;
            if (c != QLatin1Char('\\')) {
                item += c;
                continue;
            }
            if (m_position == m_text.size())
                return std::nullopt;
            const QChar escaped = m_text[m_position++];
            switch (escaped.unicode()) {
            case 'n':
                item += QLatin1Char('\n');
                break;
            case 't':
                item += QLatin1Char('\t');
                break;
            case 'r':
                item += QLatin1Char('\r');
                break;
            case 'U': {
                const std::optional<QChar> unit = hexUnit();
                if (!unit)
                    return std::nullopt;
                item += *unit;
                break;
            }
            default:
                item += escaped;
            }
        }
        return std::nullopt;
    }

    // Accepts one to four digits, so "\Ue9" reads as 0x00E9 when no hexadecimal digit follows.
    // With no digit the conversion fails and the item is refused. Four digits give at most 0xFFFF,
    // which fits one unit.
    std::optional<QChar> hexUnit()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && m_position - start < 4 && isHexDigit(m_text[m_position]))
            ++m_position;
        bool ok = false;
        const uint value = m_text.mid(start, m_position - start).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return QChar(char16_t(value));
    }

    static bool isHexDigit(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }

    void skipSpace()
    {
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
    }

    bool peek(QChar c) const { return m_position < m_text.size() && m_text[m_position] == c; }

    // Consumes the character only when it is next; at the end of the text it returns false and
    // nothing moves.
    bool take(QChar c)
    {
        if (!peek(c))
            return false;
        ++m_position;
        return true;
    }

    // A reference, not a copy: the text must outlive the Reader, as it does in read.
    const QString &m_text;
    qsizetype m_position = 0;
};

} // namespace

namespace OpenStepTextList
{

// An empty list becomes "(", a line break and ")", which reads back as an empty list.
QString write(const QStringList &list)
{
    QString text = QStringLiteral("(\n");
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QString &item = list[index];
        text += QStringLiteral("    ") + (needsQuotes(item) ? quoted(item) : item);
        text += index + 1 < list.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    return text + QLatin1Char(')');
}

std::optional<QStringList> read(const QString &text)
{
    return Reader(text).list();
}

} // namespace OpenStepTextList
