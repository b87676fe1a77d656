#pragma once

#include <QString>

#include <system_error>

namespace platform
{

// Further names of a file. Some file systems have none: vfat, exFAT and some network mounts
// refuse them.
class HardLinks
{
public:
    virtual ~HardLinks() = default;

    // Gives the file at existing the name newName as well, on the same file system; the
    // error when that is refused or fails.
    virtual std::error_code link(const QString &existing, const QString &newName) const = 0;
};

} // namespace platform
