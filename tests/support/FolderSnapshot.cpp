/*
 * Walks the tree and maps relative paths to contents, so snapshots of two folders in different
 * places can be compared.
 */
#include "tests/support/FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport
{

FolderSnapshot folderSnapshot(const QString &path)
{
    FolderSnapshot found;
    QDirIterator it(
        path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QFile file(info.filePath());
        // The key leaves out the root: for /t, the file /t/a/b is stored as a/b.
        found[QDir(path).relativeFilePath(info.filePath()).toStdString()] = info.isDir()
            ? std::string("<folder>")
            : (file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unread>"));
    }
    return found;
}

} // namespace testsupport
