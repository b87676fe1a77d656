/*
 * Decodes a data: address that may arrive in several parts, keeping its state between them. read()
 * matches the scheme, collects the header up to the first comma and sends the rest through
 * readContent(), which resolves percent escapes and encodes other characters as UTF-8. take() then
 * undoes Base64 and enforces the size limit, and file() completes what is pending and hands over
 * the bytes. A refusal is final for the reader.
 */
#include "home/web/DataAddress.h"

#include <utility>

namespace
{

const QLatin1String Scheme("data:");
// Room for the media type and its parameters before the comma.
constexpr qsizetype HeaderCharacters = 1024;
const char32_t Replacement = 0xFFFD;

qint64 base64Length(qint64 bytes)
{
    // Each started group of three bytes takes four digits: 4 bytes give (4 + 2) / 3 * 4 = 8.
    return (bytes + 2) / 3 * 4;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A Base64 digit's value; -1 for anything else, which the web engine skips.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

DataAddressReader::DataAddressReader(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

bool DataAddressReader::isDataAddress(QStringView text)
{
    return text.startsWith(Scheme, Qt::CaseInsensitive);
}

qsizetype DataAddressReader::longestFor(qint64 maxBytes)
{
    return Scheme.size() + HeaderCharacters + qsizetype(base64Length(maxBytes));
}

std::optional<QByteArray> DataAddressReader::decode(QStringView address, qint64 maxBytes)
{
    DataAddressReader reader(maxBytes);
    reader.read(address);
    return reader.file();
}

bool DataAddressReader::read(QStringView part)
{
    if (m_refused)
        return false;
    const qsizetype start = m_length;
    m_length += part.size();
    if (m_length > longestFor(m_maxBytes))
        return refuse();
    // The scheme itself may be split. After a part "da", start is 2, and a following "ta:" is
    // compared with the scheme from its third character on.
    if (start < Scheme.size()) {
        const qsizetype schemePart = std::min(part.size(), Scheme.size() - start);
        if (Scheme.mid(start, schemePart).compare(part.left(schemePart), Qt::CaseInsensitive) != 0)
            return refuse();
        part = part.mid(schemePart);
    }
    if (!m_inContent) {
        const qsizetype comma = part.indexOf(QLatin1Char(','));
        m_header += part.left(comma < 0 ? part.size() : comma);
        if (m_header.size() > HeaderCharacters)
            return refuse();
        if (comma < 0)
            return true;
        endHeader();
        part = part.mid(comma + 1);
    }
    for (const QChar c : part) {
        readContent(c);
        if (m_refused)
            return false;
    }
    return true;
}

void DataAddressReader::endHeader()
{
    // Its percent escapes count as what they stand for: it is read as a content is.
    DataAddressReader header(HeaderCharacters * 4);
    // The second reader starts as if scheme and comma were behind it; with a shorter length file()
    // would return nothing. Its limit cannot be reached, as a UTF-16 unit gives at most three
    // bytes.
    header.m_length = Scheme.size();
    header.m_inContent = true;
    for (const QChar c : m_header)
        header.readContent(c);
    m_base64 = header.file().value_or(QByteArray()).trimmed().toLower().endsWith(";base64");
    m_inContent = true;
}

void DataAddressReader::readContent(QChar c)
{
    // A waiting high surrogate is settled first. If c does not complete the pair, the replacement
    // character goes out and c is still handled below.
    if (!m_highSurrogate.isNull()) {
        const QChar high = std::exchange(m_highSurrogate, QChar());
        if (c.isLowSurrogate()) {
            takeUtf8(QChar::surrogateToUcs4(high, c));
            return;
        }
        takeUtf8(Replacement);
    }
    if (!m_escape.isEmpty()) {
        if (hexValue(c) >= 0 && m_escape.size() == 1) {
            m_escape += c;
            return;
        }
        // In "%41" the third sign completes the byte 4 * 16 + 1 = 0x41. In "%4z" the signs '%' and
        // '4' go out unchanged, and 'z' is then handled on its own.
        const QString escape = std::exchange(m_escape, QString());
        if (hexValue(c) >= 0) {
            take(char(hexValue(escape[1]) * 16 + hexValue(c)));
            return;
        }
        // No escape: its signs stand for themselves.
        for (const QChar sign : escape)
            take(char(sign.unicode()));
    }
    if (c == QLatin1Char('%'))
        m_escape = c;
    else if (c.isHighSurrogate())
        m_highSurrogate = c;
    else if (c.unicode() < 0x80)
        take(char(c.unicode()));
    else
        takeUtf8(c.isLowSurrogate() ? Replacement : char32_t(c.unicode()));
}

// Callers pass only values from 0x80 up, so there is no one-byte form. U+00E9 becomes 0xC3 0xA9.
void DataAddressReader::takeUtf8(char32_t character)
{
    if (character < 0x800) {
        take(char(0xC0 | (character >> 6)));
    } else if (character < 0x10000) {
        take(char(0xE0 | (character >> 12)));
        take(char(0x80 | ((character >> 6) & 0x3F)));
    } else {
        take(char(0xF0 | (character >> 18)));
        take(char(0x80 | ((character >> 12) & 0x3F)));
        take(char(0x80 | ((character >> 6) & 0x3F)));
    }
    take(char(0x80 | (character & 0x3F)));
}

void DataAddressReader::take(char byte)
{
    if (m_refused)
        return;
    if (m_base64) {
        const int value = base64Value(byte);
        if (value < 0)
            return;
        // Digits gather until they fill a byte. For "TW", 19 and 22 make the 12 bits 1238; the
        // upper eight give 77, 'M', and the lower four wait for the next digit.
        m_bits = (m_bits << 6) | unsigned(value);
        m_bitCount += 6;
        if (m_bitCount < 8)
            return;
        m_bitCount -= 8;
        byte = char(m_bits >> m_bitCount);
        m_bits &= (1u << m_bitCount) - 1;
    }
    // Tested before appending, so a file of exactly m_maxBytes passes and one more byte refuses
    // it.
    if (m_file.size() >= m_maxBytes) {
        refuse();
        return;
    }
    m_file.append(byte);
}

bool DataAddressReader::refuse()
{
    m_refused = true;
    m_file = QByteArray();
    return false;
}

std::optional<QByteArray> DataAddressReader::file()
{
    if (m_refused || m_length < Scheme.size())
        return std::nullopt;
    // Without a comma there is a header but no content, which counts as an empty file and not as a
    // failure.
    if (!m_inContent)
        return QByteArray();
    // An escape or a character cut off by the end of the address.
    for (const QChar sign : std::exchange(m_escape, QString()))
        take(char(sign.unicode()));
    if (!std::exchange(m_highSurrogate, QChar()).isNull())
        takeUtf8(Replacement);
    if (m_refused)
        return std::nullopt;
    // The bytes are moved out, so a second call returns an empty file.
    return std::exchange(m_file, QByteArray());
}
