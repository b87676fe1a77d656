/*
 * Encrypts or decrypts a whole buffer in one call, with a fresh OpenSSL context each time, so no
 * state passes between calls. Any failure gives nullopt instead of partial output.
 */
#include "platform/linux/OpenSslAesCipher.h"

#include <openssl/evp.h>

#include <memory>

namespace platform
{

namespace
{

constexpr qsizetype BlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// The length is in bytes and alone selects AES-128, 192 or 256; other lengths give null.
const EVP_CIPHER *cipherFor(AesCipher::Mode mode, qsizetype keyLength)
{
    const bool ecb = mode == AesCipher::Mode::Ecb;
    switch (keyLength) {
    case 16:
        return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24:
        return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case 32:
        return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

} // namespace

std::optional<QByteArray> OpenSslAesCipher::crypt(Mode mode, Direction direction, const QByteArray &key,
    const QByteArray &iv, bool pkcs7, const QByteArray &data) const
{
    const EVP_CIPHER *cipher = cipherFor(mode, key.size());
    // CBC needs an IV of exactly one block; ECB has none, so whatever was passed is ignored.
    if (!cipher || (mode == Mode::Cbc && iv.size() != BlockSize))
        return std::nullopt;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = mode == Mode::Cbc ? reinterpret_cast<const unsigned char *>(iv.constData()) : nullptr;
    const int encrypt = direction == Direction::Encrypt ? 1 : 0;
    // Padding is set after the initialisation, which ties the context to its cipher.
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), pkcs7 ? 1 : 0) != 1)
        return std::nullopt;
    // Padding can add a full block: 16 bytes encrypt to 32, 5 bytes to 16.
    QByteArray out(data.size() + BlockSize, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;
    // The final step fails on wrong padding when decrypting, or without padding when the length is
    // no multiple of 16.
    if (EVP_CipherUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(data.constData()),
            int(data.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), outBytes + written, &finalWritten) != 1)
        return std::nullopt;
    out.truncate(written + finalWritten);
    return out;
}

} // namespace platform
