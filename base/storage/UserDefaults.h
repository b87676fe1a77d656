#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The application's preferences: a typed key-value map kept as one JSON file and
// rewritten atomically on every change. "Absent" and "stored as 0 / NO" stay different.
// A file that cannot be read is copied aside ("<file>.corrupt-<time>") and the store
// starts empty; the line saying so waits for the owner of the log (loadProblem).
class UserDefaults
{
public:
    // The store of the running application, in the config folder.
    static UserDefaults &standardUserDefaults();
    static QString standardFilePath();

    explicit UserDefaults(const QString &filePath);

    bool contains(const QString &key) const;
    QVariant objectForKey(const QString &key) const;
    // Each reads a value of another JSON type as StoredConversion does for its type.
    QString stringForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setObject(const QVariant &value, const QString &key);
    void setString(const QString &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setDouble(double value, const QString &key);
    void setBool(bool value, const QString &key);
    void removeObjectForKey(const QString &key);
    // Forgets every stored value of the application.
    void removePersistentDomain();
    // Writes are immediate; kept for callers that mirror the platform's API.
    bool synchronize();

    QString filePath() const { return m_filePath; }
    // Set when the file was present but unreadable: what went wrong and where it was kept.
    const std::optional<QString> &loadProblem() const { return m_loadProblem; }

private:
    void load();
    void keepUnreadableFileAside(const QString &reason);
    bool save();

    QString m_filePath;
    mutable QMutex m_mutex;
    QJsonObject m_values;
    std::optional<QString> m_loadProblem;
};
