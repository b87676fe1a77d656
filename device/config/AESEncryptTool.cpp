#include "device/config/AESEncryptTool.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/Base64Lines.h"

#include <QStringDecoder>

#include <openssl/evp.h>

#include <memory>

namespace
{

const QString BuiltInKeySetting = QStringLiteral("partners/aesKey");
constexpr qsizetype BlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// One whole encryption or decryption; nothing when the cipher reports an error (a wrong
// key length, bad padding, or unpadded data that is no whole number of blocks).
std::optional<QByteArray> crypt(const EVP_CIPHER *cipher, int operation, const QByteArray &key, const QByteArray &iv,
    bool pkcs7, const QByteArray &data)
{
    if (operation != AESEncryptTool::Encrypt && operation != AESEncryptTool::Decrypt)
        return std::nullopt;
    if (key.size() != EVP_CIPHER_get_key_length(cipher))
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = iv.isEmpty() ? nullptr : reinterpret_cast<const unsigned char *>(iv.constData());
    const int encrypt = operation == AESEncryptTool::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), pkcs7 ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray out(data.size() + BlockSize, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data.constData()),
            int(data.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1)
        return std::nullopt;
    out.truncate(written + finalWritten);
    return out;
}

QByteArray fitted(QByteArray bytes, qsizetype length)
{
    bytes.truncate(length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

QByteArray keyBytes(const QString &key, qsizetype length)
{
    return fitted(key.toUtf8(), length);
}

std::optional<QByteArray> builtInKey()
{
    const QString key = ServiceSettings::shared().value(BuiltInKeySetting);
    if (key.isEmpty()) {
        AppLog("The setting %s is not set", qUtf8Printable(BuiltInKeySetting));
        return std::nullopt;
    }
    return key.toUtf8();
}

std::optional<QString> utf8Text(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> base64(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}

QByteArray fromBase64(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1());
}

} // namespace

std::optional<QString> AESEncryptTool::AES192Encrypt(const QString &text)
{
    const std::optional<QByteArray> key = builtInKey();
    // A longer key cannot be the 24-byte key of the format.
    if (!key || key->size() > 24)
        return std::nullopt;
    return base64(crypt(EVP_aes_192_ecb(), Encrypt, fitted(*key, 24), {}, true, text.toUtf8()));
}

std::optional<QByteArray> AESEncryptTool::CCCryptWithOptration(
    int operation, const QByteArray &data, const QString &key)
{
    if (key.size() < 16)
        return std::nullopt;
    return crypt(EVP_aes_256_cbc(), operation, keyBytes(key, 32), keyBytes(key.left(16), 16), true, data);
}

std::optional<QString> AESEncryptTool::AES256Encrypt(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return QStringLiteral("");
    return base64(CCCryptWithOptration(Encrypt, text.toUtf8(), key));
}

std::optional<QString> AESEncryptTool::AES256Decrypt(const QString &base64Text, const QString &key)
{
    if (base64Text.isEmpty())
        return QStringLiteral("");
    return utf8Text(CCCryptWithOptration(Decrypt, fromBase64(base64Text), key));
}

std::optional<QByteArray> AESEncryptTool::AES256EncryptWithKey(const QString &key, const QByteArray &data)
{
    return crypt(EVP_aes_128_ecb(), Encrypt, keyBytes(key, 16), {}, true, data);
}

std::optional<QString> AESEncryptTool::AES128Encrypt(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const std::optional<QByteArray> cipher = AES256EncryptWithKey(key, text.toUtf8());
    if (!cipher)
        return std::nullopt;
    AppLog("str == %s", qUtf8Printable(utf8Text(cipher).value_or(QStringLiteral("(null)"))));
    return Base64Lines::encode(*cipher);
}

std::optional<QByteArray> AESEncryptTool::Aes128CCCryptWithOptration(
    int operation, const QByteArray &data, const QString &key)
{
    const QByteArray keyAndIv = keyBytes(key, 16);
    QByteArray input = data;
    if (operation == Encrypt)
        input.append(QByteArray(BlockSize - data.size() % BlockSize, '\0'));
    return crypt(EVP_aes_128_cbc(), operation, keyAndIv, keyAndIv, false, input);
}

std::optional<QString> AESEncryptTool::AES128Decrypt(const QString &base64Text, const QString &key)
{
    if (base64Text.isEmpty())
        return QStringLiteral("");
    return utf8Text(Aes128CCCryptWithOptration(Decrypt, fromBase64(base64Text), key));
}

std::optional<QByteArray> AESEncryptTool::CCCryptWithOptration(int operation, const QByteArray &data)
{
    const std::optional<QByteArray> key = builtInKey();
    if (!key)
        return std::nullopt;
    return crypt(EVP_aes_256_cbc(), operation, fitted(*key, 32), QByteArray(BlockSize, '\0'), true, data);
}

std::optional<QString> AESEncryptTool::encryptAES(const QString &text)
{
    return base64(CCCryptWithOptration(Encrypt, text.toUtf8()));
}

std::optional<QString> AESEncryptTool::decryptAES(const QString &base64Text)
{
    return utf8Text(CCCryptWithOptration(Decrypt, fromBase64(base64Text)));
}

std::optional<QByteArray> AESEncryptTool::AESOperation(int operation, const QByteArray &key, const QByteArray &data)
{
    const QByteArray fullKey = key.size() < 24 ? fitted(key, 24) : key;
    const EVP_CIPHER *cipher = fullKey.size() == 32 ? EVP_aes_256_ecb() : EVP_aes_192_ecb();
    return crypt(cipher, operation, fullKey, {}, true, data);
}

std::optional<QByteArray> AESEncryptTool::AES192DecryptWithKey(const QByteArray &key, const QByteArray &data)
{
    return crypt(EVP_aes_192_cbc(), Decrypt, fitted(key, 24), QByteArray(BlockSize, '\0'), true, data);
}
