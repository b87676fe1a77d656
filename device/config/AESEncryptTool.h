#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The AES forms of the partner pages' queries. ECB mode, a static key and these padding
// rules are the partners' wire format: never use them for the application's own data.
// The built-in key is the setting "partners/aesKey". A text key is taken as its UTF-8
// bytes, cut or padded with zero bytes to the key length. Every method answers nothing
// when the cipher fails or the key is missing.
class AESEncryptTool
{
public:
    enum Operation : int {
        Encrypt = 0,
        Decrypt = 1,
    };

    // AES-192-ECB with PKCS7 padding under the built-in key, as Base64 without line breaks.
    static std::optional<QString> AES192Encrypt(const QString &text);

    // AES-256-CBC with PKCS7 padding; the IV is the key's first 16 characters, so the key
    // needs at least 16.
    static std::optional<QByteArray> CCCryptWithOptration(int operation, const QByteArray &data, const QString &key);
    // Base64 without line breaks; the empty text for an empty text.
    static std::optional<QString> AES256Encrypt(const QString &text, const QString &key);
    // From Base64 (other characters skipped) to UTF-8 text; the empty text for an empty text.
    static std::optional<QString> AES256Decrypt(const QString &base64, const QString &key);

    // AES-128-ECB with PKCS7 padding under the key's first 16 bytes.
    static std::optional<QByteArray> AES256EncryptWithKey(const QString &key, const QByteArray &data);
    // Base64 with a CR LF after every 64 characters; the empty text for an empty text.
    static std::optional<QString> AES128Encrypt(const QString &text, const QString &key);
    // AES-128-CBC without padding, key and IV both the key's first 16 bytes; encrypting
    // first pads the data with 1 to 16 zero bytes to a whole number of blocks.
    static std::optional<QByteArray> Aes128CCCryptWithOptration(
        int operation, const QByteArray &data, const QString &key);
    static std::optional<QString> AES128Decrypt(const QString &base64, const QString &key);

    // AES-256-CBC with PKCS7 padding under the built-in key and eight zero bytes, IV zero.
    static std::optional<QByteArray> CCCryptWithOptration(int operation, const QByteArray &data);
    static std::optional<QString> encryptAES(const QString &text);
    static std::optional<QString> decryptAES(const QString &base64);

    // AES-ECB with PKCS7 padding; a key shorter than 24 bytes is padded with zeros, a longer
    // one (32 bytes) is used as it is.
    static std::optional<QByteArray> AESOperation(int operation, const QByteArray &key, const QByteArray &data);
    // AES-192-CBC decryption with PKCS7 padding and a zero IV; the key cut or padded to 24.
    static std::optional<QByteArray> AES192DecryptWithKey(const QByteArray &key, const QByteArray &data);
};
