#pragma once

#include <QString>

// Names that come from data files (pictures of a device configuration, entries of a
// downloaded package) are joined to a folder only through this check.
namespace ContainedPath
{

// The path of name inside folder, or an empty text when the name is empty or absolute,
// or when the path would leave the folder through ".." or a symbolic link. The named
// file need not exist yet; the part of the path that exists is resolved on disk.
QString resolve(const QString &folder, const QString &name);

} // namespace ContainedPath
