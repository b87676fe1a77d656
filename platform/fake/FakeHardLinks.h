#pragma once

#include "platform/HardLinks.h"

#include <QFile>

#include <filesystem>
#include <optional>

namespace platform
{

// Links as a local file system makes them, or, once told, refuses every link with one error,
// as vfat (EPERM) or a network mount does.
class FakeHardLinks : public HardLinks
{
public:
    std::error_code link(const QString &existing, const QString &newName) const override
    {
        if (refusal) {
            ++refused;
            return std::make_error_code(*refusal);
        }
        std::error_code error;
        std::filesystem::create_hard_link(
            QFile::encodeName(existing).toStdString(), QFile::encodeName(newName).toStdString(), error);
        return error;
    }

    std::optional<std::errc> refusal;
    mutable int refused = 0;
};

} // namespace platform
