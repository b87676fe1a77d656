/*
 * Works out the application's folders from environment variables with defaults under the home
 * folder, and closes files and folders to other users. The documents and configuration folders are
 * created and restricted each time they are asked for. The resource, web profile and runtime paths
 * are only put together, with nothing created on disk. Both public make functions end in the same
 * permission step, which is also applied to what already existed.
 */
#include "base/storage/AppPaths.h"

#include "base/storage/PrivateFolder.h"
#include "base/util/AppLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

const char *const ApplicationFolder = "deskloom";

// A variable that is unset and one that is set to nothing both come back empty, so callers treat
// them alike.
QString fromEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

// A relative value is ignored like a missing one. With XDG_CONFIG_HOME unset the result is
// ".config" under the home folder.
QString xdgFolder(const char *variable, const char *fallbackUnderHome)
{
    const QString value = fromEnvironment(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
}

// Clears the group and other bits and keeps the owner's: 0755 becomes 0700, 0644 becomes 0600.
// Callers first make sure that the path exists. Nothing is written when the bits are clear
// already.
bool withoutGroupAndOtherAccess(const QString &path)
{
    constexpr QFileDevice::Permissions groupAndOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
    if (!(permissions & groupAndOther))
        return true;
    if (QFile::setPermissions(path, permissions & ~groupAndOther))
        return true;
    AppLog("Cannot take the access of others from %s", qUtf8Printable(path));
    return false;
}

// The override replaces the whole path, with no application folder added to it. The path is
// returned whether or not the folder could be made, so a failure shows when a file in it is used.
QString privateFolder(const char *overrideVariable, const QString &fallback)
{
    QString path = fromEnvironment(overrideVariable);
    if (path.isEmpty())
        path = fallback;
    AppPaths::makePrivateDirectory(path);
    return path;
}

} // namespace

namespace AppPaths
{

bool makePrivateDirectory(const QString &path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return false;
    // Also a folder that exists already: an older or hand-made one may be open to others.
    return withoutGroupAndOtherAccess(path);
}

bool makePrivateFile(const QString &path)
{
    QFile file(path);
    // NewOnly makes the opening fail for an existing file, whose content would otherwise be cut to
    // nothing. The permissions are passed along with the creation, so a new file does not start
    // out with wider access.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    return QFileInfo(path).isFile() && withoutGroupAndOtherAccess(path);
}

QString documentsDirectory()
{
    return privateFolder("DESKLOOM_DOCUMENTS_DIR",
        xdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + QLatin1String(ApplicationFolder)
            + QLatin1String("/Documents"));
}

QString configDirectory()
{
    return privateFolder("DESKLOOM_CONFIG_DIR",
        xdgFolder("XDG_CONFIG_HOME", ".config") + QLatin1Char('/') + QLatin1String(ApplicationFolder));
}

QString resourceDirectory()
{
    const QString overridden = fromEnvironment("DESKLOOM_RESOURCES_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // For a binary in /usr/bin without a "resources" folder beside it, the result is
    // /usr/share/deskloom.
    const QString binaryFolder = QCoreApplication::applicationDirPath();
    const QString besideBinary = binaryFolder + QLatin1String("/resources");
    if (QFileInfo(besideBinary).isDir())
        return besideBinary;
    return QDir::cleanPath(binaryFolder + QLatin1String("/../share/") + QLatin1String(ApplicationFolder));
}

QString resourcePath(const QString &relativePath)
{
    return resourceDirectory() + QLatin1Char('/') + relativePath;
}

QString webProfileStorageDirectory()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share") + QLatin1Char('/') + QLatin1String(ApplicationFolder)
        + QLatin1String("/WebProfile");
}

QString webProfileCacheDirectory()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache") + QLatin1Char('/') + QLatin1String(ApplicationFolder)
        + QLatin1String("/WebProfile");
}

QString runtimeDirectory(uint user)
{
    const QString runtime = fromEnvironment("XDG_RUNTIME_DIR");
    // All three tests must pass; otherwise user 1000 gets a path such as /tmp/deskloom-1000.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && PrivateFolder::isPrivate(runtime, user))
        return runtime;
    // The temporary folder is shared by every user: a folder of this user's own inside it.
    return QDir::tempPath() + QLatin1Char('/') + QLatin1String(ApplicationFolder) + QLatin1Char('-')
        + QString::number(user);
}

} // namespace AppPaths
