/*
 * Checks a joined path twice: as cleaned text, which settles "..", and then on disk, where
 * symbolic links are followed.
 */
#include "base/util/ContainedPath.h"

#include <QDir>
#include <QFileInfo>

namespace ContainedPath
{

namespace
{

bool isSameOrInside(const QString &path, const QString &root)
{
    // The slash keeps "/data/pics-old" from counting as inside "/data/pics".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The deepest part of path that is present on disk; a dangling link counts as present.
QString deepestPresentPart(const QString &path, const QString &root)
{
    QString part = path;
    while (part != root) {
        const QFileInfo info(part);
        if (info.exists() || info.isSymLink())
            return part;
        // Going up one folder at a time ends at root, because the caller has checked that path
        // begins with it.
        part = QFileInfo(part).path();
    }
    return root;
}

} // namespace

QString resolve(const QString &folder, const QString &name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return {};
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString candidate = QDir::cleanPath(root + QLatin1Char('/') + name);
    // Also refuses a name such as ".", which cleans to the folder itself.
    if (!candidate.startsWith(root + QLatin1Char('/')))
        return {};

    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return {};
    const QString present = deepestPresentPart(candidate, root);
    const QString canonicalPresent = QFileInfo(present).canonicalFilePath();
    // A dangling link has no canonical path and is refused here.
    if (canonicalPresent.isEmpty() || !isSameOrInside(canonicalPresent, canonicalRoot))
        return {};
    return candidate;
}

} // namespace ContainedPath
