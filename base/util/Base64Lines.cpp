/*
 * Encodes bytes as Base64 and cuts the text into lines, putting each break before a line.
 */
#include "base/util/Base64Lines.h"

namespace Base64Lines
{

QString encode(const QByteArray &data)
{
    constexpr qsizetype LineLength = 64;
    const QByteArray base64 = data.toBase64();
    QByteArray text;
    // 100 bytes give 136 characters, so 2 breaks and 140 in all.
    text.reserve(base64.size() + base64.size() / LineLength * 2);
    for (qsizetype start = 0; start < base64.size(); start += LineLength) {
        if (start > 0)
            text.append("\r\n");
        text.append(base64.mid(start, LineLength));
    }
    return QString::fromLatin1(text);
}

} // namespace Base64Lines
