#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Service hosts, ports, keys and credentials. Read from INI files, later files overriding
// earlier ones key by key: the shipped defaults, the user's config file, then the file
// named by DESKLOOM_SETTINGS. Values are never logged.
//
// A file that is no file or cannot be read is passed over, and so is a value that overrides
// a whole number (a count, a size, a time-out) with anything but a whole number of 0 or
// more: the earlier value stays. problems() names each, for the owner of the log.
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

    // What the last reading passed over, one line each, naming the file.
    const QStringList &problems() const { return m_problems; }

private:
    void readFile(const QString &path);

    QStringList m_files;
    bool m_followsEnvironment = false;
    QMap<QString, QString> m_values;
    QStringList m_problems;
};
