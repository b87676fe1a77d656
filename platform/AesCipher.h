#pragma once

#include <QByteArray>

#include <optional>

namespace platform
{

// AES in one piece: the key's length (16, 24 or 32 bytes) chooses AES-128, -192 or -256.
class AesCipher
{
public:
    enum class Mode { Ecb, Cbc };
    enum class Direction { Encrypt, Decrypt };

    virtual ~AesCipher() = default;

    // Nothing for a key of another length, an IV of CBC that is not one block, bad padding,
    // or unpadded data that is no whole number of blocks. pkcs7 off: the data is taken and
    // given as whole blocks.
    virtual std::optional<QByteArray> crypt(Mode mode, Direction direction, const QByteArray &key, const QByteArray &iv,
        bool pkcs7, const QByteArray &data) const = 0;
};

} // namespace platform
