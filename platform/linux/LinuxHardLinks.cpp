/*
 * Creates a hard link and turns errno into a std::error_code; the default one returned on success
 * means no error.
 */
#include "platform/linux/LinuxHardLinks.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace platform
{

std::error_code LinuxHardLinks::link(const QString &existing, const QString &newName) const
{
    // The leading :: picks the system call; a plain link would name this method.
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) != 0)
        return { errno, std::generic_category() };
    return {};
}

} // namespace platform
