#pragma once

#include <QString>

// Where the application keeps its files. Every folder can be moved by an environment
// variable, so tests and a second copy never touch the user's own data.
namespace AppPaths
{

// Application-private documents folder (DESKLOOM_DOCUMENTS_DIR), kept 0700.
QString documentsDirectory();
// Preferences and settings (DESKLOOM_CONFIG_DIR), kept 0700.
QString configDirectory();
// The bundle's resources: DESKLOOM_RESOURCES_DIR, next to the binary, or the install prefix.
QString resourceDirectory();
QString resourcePath(const QString &relativePath);
// On-disk storage and cache of the web profile.
QString webProfileStorageDirectory();
QString webProfileCacheDirectory();
// Per-user runtime folder for sockets: XDG_RUNTIME_DIR when it is this user's private folder,
// otherwise deskloom-<user id> in the temporary folder, which PrivateFolder::prepare creates and checks.
QString runtimeDirectory(uint user);

// Creates the folder and its missing parents; the folder, also when it existed, is then
// open to its owner only. False when it is missing or still open to others.
bool makePrivateDirectory(const QString &path);
// Creates an empty file readable by its owner only, or takes group and other access from
// the file already there. False when there is no such file or it stays open to others.
bool makePrivateFile(const QString &path);

} // namespace AppPaths
