/*
 * Scans the resource folder for language folders at construction, then answers text lookups from
 * tables loaded on first use. The folder names do not change afterwards and are read without a
 * lock, while the mutex guards the table cache.
 */
#include "base/prefs/LocalizedStringTables.h"
#include "base/util/SharedInstance.h"

#include "base/prefs/StringsFile.h"
#include "base/storage/AppPaths.h"

#include <QDir>

namespace
{

const QString FolderSuffix = QStringLiteral(".lproj");
const QString DefaultTableName = QStringLiteral("Localizable.strings");

QStringList lprojFolderNames(const QString &resourceFolder)
{
    QStringList names;
    const QStringList entries
        = QDir(resourceFolder)
              .entryList(QStringList { QLatin1Char('*') + FolderSuffix }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        names.append(entry.chopped(FolderSuffix.size()));
    return names;
}

} // namespace

LocalizedStringTables &LocalizedStringTables::shared()
{
    return SharedInstance<LocalizedStringTables>::get();
}

LocalizedStringTables::LocalizedStringTables(const QString &resourceFolder)
    : m_resourceFolder(resourceFolder)
    , m_folderNames(lprojFolderNames(resourceFolder))
{
}

QStringList LocalizedStringTables::folderNames() const
{
    return m_folderNames;
}

bool LocalizedStringTables::hasFolder(const QString &name) const
{
    return m_folderNames.contains(name);
}

std::optional<QString> LocalizedStringTables::localizedString(const QString &folder, const QString &key)
{
    // Comes before the path is built, so a name that the scan did not find never reaches the file
    // system.
    if (!hasFolder(folder))
        return std::nullopt;
    // Held through both the load and the lookup, so two threads cannot load the same table twice,
    // and no insert can move an entry while it is read.
    QMutexLocker lock(&m_mutex);
    auto table = m_tables.find(folder);
    if (table == m_tables.end()) {
        const QString path
            = m_resourceFolder + QLatin1Char('/') + folder + FolderSuffix + QLatin1Char('/') + DefaultTableName;
        table = m_tables.insert(folder, StringsFile::load(path));
    }
    return table->value(key, key);
}
