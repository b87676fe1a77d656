/*
 * Offers the platform's AES cipher in several fixed formats that differ in mode, key length, IV,
 * padding and Base64 form. The methods turn text and keys into bytes, fit the keys to a length and
 * hand all to crypt(); text results come back through base64(), Base64Lines or utf8Text(). An
 * empty optional means failure and is passed up from step to step. Go by the arguments to crypt()
 * when matching two methods, since the key length in a name is not always the one used.
 */
#include "device/config/AESEncryptTool.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/Base64Lines.h"
#include "platform/PlatformServices.h"

#include <QStringDecoder>

namespace
{

using Mode = platform::AesCipher::Mode;

const QString BuiltInKeySetting = QStringLiteral("partners/aesKey");
constexpr qsizetype BlockSize = 16;

// One whole encryption or decryption; nothing when the cipher refuses it.
std::optional<QByteArray> crypt(
    Mode mode, int operation, const QByteArray &key, const QByteArray &iv, bool pkcs7, const QByteArray &data)
{
    if (operation != AESEncryptTool::Encrypt && operation != AESEncryptTool::Decrypt)
        return std::nullopt;
    const auto direction = operation == AESEncryptTool::Encrypt ? platform::AesCipher::Direction::Encrypt
                                                                : platform::AesCipher::Direction::Decrypt;
    return platform::services().aesCipher->crypt(mode, direction, key, iv, pkcs7, data);
}

// Cuts or fills with zero bytes to exactly the length: for 24, a key of 20 bytes gains 4 and one
// of 40 loses 16. Cutting first keeps the fill count from going negative.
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

// Returns the setting's bytes at their full length; each caller fits them to its own format.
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
    // The decoder does its work on conversion to QString, so hasError() means something only after
    // this line. Bytes that are not UTF-8, as after a wrong key, then give nothing.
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
    // The decoder skips characters outside the Base64 alphabet, so text broken into lines is read
    // too.
    return QByteArray::fromBase64(text.toLatin1());
}

} // namespace

std::optional<QString> AESEncryptTool::AES192Encrypt(const QString &text)
{
    const std::optional<QByteArray> key = builtInKey();
    // A longer key cannot be the 24-byte key of the format.
    if (!key || key->size() > 24)
        return std::nullopt;
    return base64(crypt(Mode::Ecb, Encrypt, fitted(*key, 24), {}, true, text.toUtf8()));
}

std::optional<QByteArray> AESEncryptTool::CCCryptWithOptration(
    int operation, const QByteArray &data, const QString &key)
{
    if (key.size() < 16)
        return std::nullopt;
    // The IV is the start of the key itself. A key of 20 ASCII characters is filled with 12 zero
    // bytes, and its first 16 characters are the IV.
    return crypt(Mode::Cbc, operation, keyBytes(key, 32), keyBytes(key.left(16), 16), true, data);
}

std::optional<QString> AESEncryptTool::AES256Encrypt(const QString &text, const QString &key)
{
    // Empty text gives empty text whatever the key, which callers can tell from the empty optional
    // of a failure.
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
    // The key is fitted to 16 bytes, so this is AES with a 128-bit key despite the name; anything
    // longer is cut.
    return crypt(Mode::Ecb, Encrypt, keyBytes(key, 16), {}, true, data);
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
    // Zero bytes fill the last block, and a full one gets another: 20 bytes gain 12, 32 bytes gain
    // 16.
    if (operation == Encrypt)
        input.append(QByteArray(BlockSize - data.size() % BlockSize, '\0'));
    return crypt(Mode::Cbc, operation, keyAndIv, keyAndIv, false, input);
}

std::optional<QString> AESEncryptTool::AES128Decrypt(const QString &base64Text, const QString &key)
{
    if (base64Text.isEmpty())
        return QStringLiteral("");
    // The cipher runs without PKCS#7 here, so zero bytes used as filling stay at the end of the
    // text. The format is CBC, unlike the ECB of AES128Encrypt.
    return utf8Text(Aes128CCCryptWithOptration(Decrypt, fromBase64(base64Text), key));
}

std::optional<QByteArray> AESEncryptTool::CCCryptWithOptration(int operation, const QByteArray &data)
{
    const std::optional<QByteArray> key = builtInKey();
    if (!key)
        return std::nullopt;
    return crypt(Mode::Cbc, operation, fitted(*key, 32), QByteArray(BlockSize, '\0'), true, data);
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
    // Only short keys are fitted: 16 bytes become 24, while 32 stay 32 and so select a 256-bit
    // key.
    const QByteArray fullKey = key.size() < 24 ? fitted(key, 24) : key;
    return crypt(Mode::Ecb, operation, fullKey, {}, true, data);
}

std::optional<QByteArray> AESEncryptTool::AES192DecryptWithKey(const QByteArray &key, const QByteArray &data)
{
    return crypt(Mode::Cbc, Decrypt, fitted(key, 24), QByteArray(BlockSize, '\0'), true, data);
}
