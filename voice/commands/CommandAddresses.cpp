#include "voice/commands/CommandAddresses.h"

#include <QUrl>

namespace CommandAddresses
{

namespace
{

// Besides ASCII letters, digits and "-._~": the address's own delimiters and "%", so an
// address that is already encoded stays as it is. Byte by byte: Qt's encoders always
// escape "%".
const QByteArray AddressCharacters = QByteArrayLiteral("!$&'()*+,/:;=?@%#[]");

QString encodeAddress(const QString &address)
{
    QByteArray encoded;
    for (const char byte : address.toUtf8()) {
        const QByteArray character(1, byte);
        encoded += AddressCharacters.contains(byte) ? character : character.toPercentEncoding();
    }
    return QString::fromLatin1(encoded);
}

} // namespace

QString searchAddress(const QString &enginePrefix, const QString &spokenText)
{
    return encodeAddress(enginePrefix) + QString::fromLatin1(QUrl::toPercentEncoding(spokenText));
}

QString webCommandAddress(const QString &content)
{
    const bool hasScheme
        = content.startsWith(QLatin1String("http://")) || content.startsWith(QLatin1String("https://"));
    return encodeAddress(hasScheme ? content : QStringLiteral("http://") + content);
}

} // namespace CommandAddresses
