#pragma once

#include "platform/AesCipher.h"

namespace platform
{

// No cipher: every call fails, as when the library refuses. Tests of the AES forms install
// the real one.
class FakeAesCipher : public AesCipher
{
public:
    std::optional<QByteArray> crypt(
        Mode, Direction, const QByteArray &, const QByteArray &, bool, const QByteArray &) const override
    {
        return std::nullopt;
    }
};

} // namespace platform
