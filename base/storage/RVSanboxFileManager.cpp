/*
 * Works on one documents folder, whose path is the only state kept; sizes and listings are read
 * from the disk on every call. A file name is first turned into a path, which prepares the "Audio"
 * folder but not the file, and the path can then be opened for writing. A refused name gives an
 * empty path, for which opening returns null, so the two calls chain without a check between them.
 * Clearing the folder and deleting a single path share one removal routine.
 */
#include "base/storage/RVSanboxFileManager.h"

#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "base/util/SharedInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace
{

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions WrittenFileMode
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool staysInFolder(const QString &fileName)
{
    // Without a slash, only the exact names "." and ".." lead out of the folder, so "..a" is
    // accepted.
    return !fileName.contains(QLatin1Char('/')) && fileName != QLatin1String(".") && fileName != QLatin1String("..");
}

bool existsOrDangles(const QFileInfo &info)
{
    // exists() follows a link and is false when its target is gone; isSymLink() still finds such a
    // link.
    return info.exists() || info.isSymLink();
}

// A link is removed itself, never what it leads to; a folder with all it holds.
bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // isDir() is true for a link to a folder as well; without the second test the linked folder's
    // contents would be deleted.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

RVSanboxFileManager &RVSanboxFileManager::sharedManager()
{
    return SharedInstance<RVSanboxFileManager>::get();
}

RVSanboxFileManager::RVSanboxFileManager(const QString &documentsFolder)
    : m_documents(documentsFolder)
{
}

QString RVSanboxFileManager::getAFilePathBasedOnAFileName(const QString &fileName) const
{
    if (!staysInFolder(fileName)) {
        AppLog("Refused file name: %s", qUtf8Printable(fileName));
        return {};
    }
    const QString audioFolder = m_documents + QStringLiteral("/Audio");
    // mkdir() creates a single level, so the documents folder is prepared first, and a failure
    // there skips it.
    if (QFileInfo(audioFolder).isDir()) {
        AppPaths::makePrivateDirectory(audioFolder);
    } else if (AppPaths::makePrivateDirectory(m_documents) && QDir().mkdir(audioFolder, OwnerOnly)) {
        AppLog("Audio folder created successfully.");
    } else {
        AppLog("Failed to create audio folder: %s",
            qUtf8Printable(QStringLiteral("cannot create the folder %1").arg(audioFolder)));
    }
    return audioFolder + QLatin1Char('/') + fileName;
}

std::unique_ptr<QFile> RVSanboxFileManager::createFileHandleWithPath(const QString &path, bool isAppend) const
{
    if (path.isEmpty())
        return nullptr;
    // Append mode does not truncate, so old content would stay in front of the new unless the file
    // is removed here.
    if (!isAppend && existsOrDangles(QFileInfo(path)))
        QFile::remove(path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append, WrittenFileMode))
        return nullptr;
    return file;
}

QString RVSanboxFileManager::getSanboxDocumentPath() const
{
    return m_documents;
}

std::optional<QStringList> RVSanboxFileManager::getAllFileNamesInDocument() const
{
    const QDir folder(m_documents);
    // entryList() is also empty for a folder that cannot be read; the null result keeps that apart
    // from an empty folder.
    if (!folder.exists() || !QFileInfo(m_documents).isReadable())
        return std::nullopt;
    return folder.entryList(EveryEntry);
}

QString RVSanboxFileManager::getCacheSizeInDocument() const
{
    qint64 bytes = 0;
    // Without FollowSymlinks the walk enters no linked folder; a linked file is skipped too.
    QDirIterator entries(m_documents, EveryEntry, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo info = entries.nextFileInfo();
        if (!info.isSymLink() && !info.isDir())
            bytes += info.size();
    }
    // For example, 1572864 bytes give "1.50 M".
    return QString::asprintf("%.2f M", double(bytes) / 1024 / 1024);
}

bool RVSanboxFileManager::clearCacheInDocument() const
{
    QString lastError;
    // One failure does not stop the loop: the remaining entries are still removed, and the last
    // failure is the one logged.
    for (const QString &name : getAllFileNamesInDocument().value_or(QStringList())) {
        const QString path = QStringLiteral("%1/%2").arg(m_documents, name);
        if (!removeEntry(path))
            lastError = QStringLiteral("cannot remove %1").arg(path);
    }
    if (lastError.isEmpty())
        return true;
    AppLog("缓存清除错误：%s", qUtf8Printable(lastError));
    return false;
}

bool RVSanboxFileManager::deleteFileWithFilePath(const QString &filePath) const
{
    if (!existsOrDangles(QFileInfo(filePath))) {
        AppLog("文件不存在:%s", qUtf8Printable(filePath));
        return false;
    }
    const bool removed = removeEntry(filePath);
    if (removed)
        AppLog("删除文件成功");
    else
        AppLog("删除文件失败");
    return removed;
}
