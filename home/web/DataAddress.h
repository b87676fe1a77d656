#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// A data address ("data:[media type][;base64],content") read as the web engine reads it:
// the whole text after the first comma, its percent escapes decoded, then its Base64 when
// the part before the comma ends in ";base64". It may arrive in parts. A file may hold at
// most maxBytes: an address longer than the Base64 form of such a file is refused by its
// length, and the reading stops as soon as the file would pass maxBytes, so it never holds
// more than the file.
class DataAddressReader
{
public:
    explicit DataAddressReader(qint64 maxBytes);

    static bool isDataAddress(QStringView text);
    // The longest data address whose file can be at most maxBytes, with room for its media type.
    static qsizetype longestFor(qint64 maxBytes);
    // The file of a whole address; nothing when it is refused.
    static std::optional<QByteArray> decode(QStringView address, qint64 maxBytes);

    // Reads the next part of the address; false once the address is refused.
    bool read(QStringView part);
    // The file, once the whole address was read; nothing when it was refused.
    std::optional<QByteArray> file();
    // "data:" and the media type with its parameters, as far as they were read.
    QString header() const { return QStringLiteral("data:") + m_header; }

private:
    void readContent(QChar c);
    void endHeader();
    // One byte of the content after its percent escapes: the file's, or a Base64 digit.
    void take(char byte);
    void takeUtf8(char32_t character);
    bool refuse();

    qint64 m_maxBytes;
    qsizetype m_length = 0;
    bool m_refused = false;
    bool m_inContent = false;
    bool m_base64 = false;
    QString m_header;
    // What the next part may complete: a percent escape begun ("%" or "%X"), the first half
    // of a character outside the Basic Multilingual Plane.
    QString m_escape;
    QChar m_highSurrogate;
    QByteArray m_file;
    unsigned m_bits = 0;
    int m_bitCount = 0;
};
