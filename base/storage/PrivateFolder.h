#pragma once

#include <QString>

// A folder that only its owner can enter, such as the one that holds the sockets and locks
// through which copies of the application find each other.
namespace PrivateFolder
{

// True when path is a folder (not a link to one) of the user ownerId that no one else may enter.
bool isPrivate(const QString &path, uint ownerId);

// Creates the folder with mode 0700, or narrows an existing folder of ownerId to 0700.
// False when it is a link, not a folder, belongs to another user or cannot be narrowed.
bool prepare(const QString &path, uint ownerId);

} // namespace PrivateFolder
