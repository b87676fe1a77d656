/*
 * Digests and signatures of texts and files, returned as text: lower-case hex for the hashes,
 * Base64 for the HMAC.
 */
#include "base/util/Hashing.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>

namespace
{

// Cuts the text as a C string would end: "ab", NUL, "cd" is hashed as "ab".
QByteArray utf8UpToNul(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

QString hexDigest(const QByteArray &bytes, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

} // namespace

QString hmacSHA256WithSecret(const QString &secret, const QString &content)
{
    // Qt takes the message first and the key second, the reverse of this function's parameters.
    const QByteArray signature
        = QMessageAuthenticationCode::hash(utf8UpToNul(content), utf8UpToNul(secret), QCryptographicHash::Sha256);
    return QString::fromLatin1(signature.toBase64());
}

QString sha256Value(const QString &text)
{
    return hexDigest(utf8UpToNul(text), QCryptographicHash::Sha256);
}

QString rv_md5(const QString &text)
{
    return hexDigest(utf8UpToNul(text), QCryptographicHash::Md5);
}

QString get32BitMD5String(const QString &text)
{
    // Hashes the whole text, so it differs from rv_md5() once a NUL is inside.
    return hexDigest(text.toUtf8(), QCryptographicHash::Md5);
}

QString get16BitMD5String(const QString &text)
{
    // The middle half of the 32 digits, positions 8 to 23.
    return get32BitMD5String(text).mid(8, 16);
}

QString getFileMD5StrFromPath(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    QCryptographicHash md5(QCryptographicHash::Md5);
    QFile file(path);
    // addData() reads the file in blocks, so a large one is not held in memory whole.
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
        md5.addData(&file);
    return QString::fromLatin1(md5.result().toHex());
}
