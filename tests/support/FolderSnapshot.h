#pragma once

#include <QString>

#include <map>
#include <string>

namespace testsupport
{

// Every file and folder under a folder, hidden ones too: the path below it to the file's
// bytes, "<folder>" for a folder and "<unread>" for a file that cannot be read. Standard
// strings, so that a failed comparison prints readably.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot folderSnapshot(const QString &path);

} // namespace testsupport
