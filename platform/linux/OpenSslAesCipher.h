#pragma once

#include "platform/AesCipher.h"

namespace platform
{

// AES through OpenSSL's EVP interface.
class OpenSslAesCipher : public AesCipher
{
public:
    std::optional<QByteArray> crypt(Mode mode, Direction direction, const QByteArray &key, const QByteArray &iv,
        bool pkcs7, const QByteArray &data) const override;
};

} // namespace platform
