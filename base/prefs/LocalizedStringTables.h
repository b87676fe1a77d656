#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

// The string tables of the bundle: one "<name>.lproj" folder per language, each holding
// the default table "Localizable.strings", keyed by the Chinese source text. A table is
// read on its first use and kept. Language names are only ever matched against the
// folders that exist, so a name from a web page cannot lead outside the resources.
// Safe to use from any thread.
class LocalizedStringTables
{
public:
    // The tables of the application's resource folder.
    static LocalizedStringTables &shared();

    explicit LocalizedStringTables(const QString &resourceFolder);
    LocalizedStringTables(const LocalizedStringTables &) = delete;
    LocalizedStringTables &operator=(const LocalizedStringTables &) = delete;

    // The names of the ".lproj" folders, without the suffix.
    QStringList folderNames() const;
    bool hasFolder(const QString &name) const;
    // The text for key in the named folder's table, or the key itself when the table has
    // none; nothing when there is no such folder.
    std::optional<QString> localizedString(const QString &folder, const QString &key);

private:
    QString m_resourceFolder;
    QStringList m_folderNames;
    QMutex m_mutex;
    QHash<QString, QHash<QString, QString>> m_tables;
};
