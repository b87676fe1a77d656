/*
 * Both functions apply one test, a real folder owned by the given user, and then look at the group
 * and other permission bits; isPrivate changes nothing.
 */
#include "base/storage/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace
{

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool isFolderOf(const QFileInfo &info, uint ownerId)
{
    // isDir() is also true for a link to a folder, so links are ruled out separately.
    return !info.isSymLink() && info.isDir() && info.ownerId() == ownerId;
}

} // namespace

namespace PrivateFolder
{

bool isPrivate(const QString &path, uint ownerId)
{
    const QFileInfo info(path);
    return isFolderOf(info, ownerId) && !(info.permissions() & Others);
}

bool prepare(const QString &path, uint ownerId)
{
    // Created with its mode at once: a folder made open and narrowed later could be entered in between.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        QDir().mkdir(path, OwnerOnly);
    // Read after mkdir, whose result is ignored: a failed creation is caught here, as a missing
    // path is no folder.
    const QFileInfo info(path);
    if (!isFolderOf(info, ownerId))
        return false;
    return !(info.permissions() & Others) || QFile::setPermissions(path, OwnerOnly);
}

} // namespace PrivateFolder
