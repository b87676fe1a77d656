/*
 * Declares the stateless hard-link implementation for POSIX systems.
 */
#pragma once

#include "platform/HardLinks.h"

namespace platform
{

// link(2).
class LinuxHardLinks : public HardLinks
{
public:
    // An existing newName is not replaced: the call fails with EEXIST.
    std::error_code link(const QString &existing, const QString &newName) const override;
};

} // namespace platform
