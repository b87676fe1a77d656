/*
 * Converts texts to and from Base64 and to form encoding, working on their UTF-8 bytes. The
 * unprefixed Base64 functions only forward to the rv_ ones.
 */
#include "base/util/TextEncoding.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

QString rv_base64EncodeString(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString base64EncodeString(const QString &text)
{
    return rv_base64EncodeString(text);
}

std::optional<QString> rv_base64DecodeString(const QString &text)
{
    const QByteArray encoded = text.toUtf8();
    // The decoder itself accepts missing padding, so "YQ" for "YQ==" has to be turned away here.
    if (encoded.size() % 4 != 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error; ConvertInitialBom keeps a leading
    // byte order mark as a character.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion happens on assignment to QString; with auto, hasError would be asked too
    // early.
    QString result = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

std::optional<QString> base64DecodeString(const QString &text)
{
    return rv_base64DecodeString(text);
}

QString jx_urlencode(const QString &text)
{
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArrayLiteral(" "));
    // A "+" of the text is already "%2B" by now: "a +b" gives "a+%2Bb".
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}
