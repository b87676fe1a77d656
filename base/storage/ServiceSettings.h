#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Service hosts, ports, keys and credentials. Read from INI files, later files overriding
// earlier ones key by key: the shipped defaults, the user's config file, then the file
// named by DESKLOOM_SETTINGS. Values are never logged.
class ServiceSettings
{
public:
    static ServiceSettings &shared();
    static QStringList standardFiles();
    // The standard files; a reload looks at the environment's test file again.
    static ServiceSettings standardSettings();

    explicit ServiceSettings(const QStringList &filesLowestPriorityFirst);

    QString value(const QString &key, const QString &fallback = {}) const;
    int intValue(const QString &key, int fallback) const;
    // A comma-separated value as a list of trimmed, non-empty items.
    QStringList listValue(const QString &key) const;
    bool contains(const QString &key) const;

    // Reads the files again (after a test points DESKLOOM_SETTINGS elsewhere).
    void reload();

private:
    QStringList m_files;
    bool m_followsEnvironment = false;
    QMap<QString, QString> m_values;
};
