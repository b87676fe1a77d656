#pragma once

#include "platform/PlatformServices.h"
#include "platform/linux/OpenSslAesCipher.h"

#include <memory>
#include <utility>

// The partners' AES forms on the real cipher, in place of the test main's refusing fake.
class ScopedOpenSslCipher
{
public:
    ScopedOpenSslCipher()
        : m_previous(std::exchange(platform::services().aesCipher, std::make_unique<platform::OpenSslAesCipher>()))
    {
    }
    ~ScopedOpenSslCipher() { platform::services().aesCipher = std::move(m_previous); }
    ScopedOpenSslCipher(const ScopedOpenSslCipher &) = delete;
    ScopedOpenSslCipher &operator=(const ScopedOpenSslCipher &) = delete;

private:
    std::unique_ptr<platform::AesCipher> m_previous;
};
