/*
 * Holds the preferences as one JSON object in memory, loaded once by the constructor, and writes
 * the whole object out after a change. The typed getters pass through objectForKey() and the typed
 * setters through setObject(), with StoredConversion translating on the way. m_mutex guards
 * m_values and stays locked during save(), so file writes of one store follow the order of its
 * changes.
 */
#include "base/storage/UserDefaults.h"
#include "base/util/SharedInstance.h"

#include "base/storage/AppPaths.h"
#include "base/storage/SaveFileCommit.h"
#include "base/storage/StoredConversion.h"
#include "base/util/AppLog.h"
#include "base/util/Scheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

UserDefaults &UserDefaults::standardUserDefaults()
{
    return SharedInstance<UserDefaults>::get();
}

QString UserDefaults::standardFilePath()
{
    return AppPaths::configDirectory() + QLatin1String("/UserDefaults.json");
}

UserDefaults::UserDefaults(const QString &filePath)
    : m_filePath(filePath)
{
    load();
}

// Each early return leaves m_values empty, so the store is usable whatever the file holds. Runs
// from the constructor, before other threads can know the object, and therefore takes no lock.
void UserDefaults::load()
{
    QFile file(m_filePath);
    // No file yet is the normal first start, so loadProblem() stays unset.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        keepUnreadableFileAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    // readAll() returns what it got before a failure, so only the error state tells a broken read
    // from a complete one.
    if (file.error() != QFileDevice::NoError) {
        keepUnreadableFileAside(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        return;
    }
    file.close();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        keepUnreadableFileAside(QStringLiteral("is not valid JSON (%1)").arg(error.errorString()));
        return;
    }
    if (!document.isObject()) {
        keepUnreadableFileAside(QStringLiteral("holds no JSON object"));
        return;
    }
    m_values = document.object();
}

void UserDefaults::keepUnreadableFileAside(const QString &reason)
{
    // Milliseconds in the name keep files from separate starts apart; QFile::copy() and
    // QFile::rename() both refuse a target that exists.
    const QString stamp = Scheduler::shared().currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString aside = m_filePath + QLatin1String(".corrupt-") + stamp;
    // A copy keeps the original in place until the next write, so a crash before it
    // meets the same file again; a file that cannot even be copied is moved.
    if (QFile::copy(m_filePath, aside) || QFile::rename(m_filePath, aside)) {
        // The copy takes the mode of the file it came from, which may be open to others.
        QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_loadProblem = QStringLiteral("The preferences file %1 %2; it was kept as %3 and the preferences start empty")
                            .arg(m_filePath, reason, aside);
    } else
        m_loadProblem
            = QStringLiteral("The preferences file %1 %2 and could not be kept aside; the preferences start empty")
                  .arg(m_filePath, reason);
}

// The caller must hold m_mutex, since m_values is read here without locking. A failed write does
// not undo the change in memory: getters return the new value, and the next successful save writes
// it.
bool UserDefaults::save()
{
    // The folder has to exist first, because QSaveFile creates its temporary file beside the
    // target.
    AppPaths::makePrivateDirectory(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    std::optional<QString> failure;
    if (file.open(QIODevice::WriteOnly)) {
        // The mode is narrowed on the temporary file before any data goes in, and it stays with
        // the file when that takes the place of the old one.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        failure = SaveFileCommit::write(file, QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    } else {
        failure = file.errorString();
    }
    // The setters drop the result of save(), so for them this line is the only sign of a failed
    // write; synchronize() hands the result on.
    if (failure)
        AppLog("Cannot write the preferences file %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(*failure));
    return !failure;
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key gives an invalid QVariant, which the typed getters turn into an empty text, 0,
    // false or an empty container. Only contains() tells that from a stored empty value.
    return m_values.value(key).toVariant();
}

QString UserDefaults::stringForKey(const QString &key) const
{
    return StoredConversion<QString>::read(objectForKey(key));
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return StoredConversion<qint64>::read(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return StoredConversion<double>::read(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return StoredConversion<bool>::read(objectForKey(key));
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    return StoredConversion<QVariantList>::read(objectForKey(key));
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    return StoredConversion<QVariantMap>::read(objectForKey(key));
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        // Must come before the lock is taken: removeObjectForKey() locks m_mutex itself, and a
        // QMutex locked twice by one thread deadlocks.
        removeObjectForKey(key);
        return;
    }
    QMutexLocker lock(&m_mutex);
    // Kept in JSON form, so what is read now equals what is read after a restart.
    m_values.insert(key, QJsonValue::fromVariant(value));
    save();
}

void UserDefaults::setString(const QString &value, const QString &key)
{
    setObject(StoredConversion<QString>::write(value), key);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(StoredConversion<qint64>::write(value), key);
}

void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(StoredConversion<double>::write(value), key);
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(StoredConversion<bool>::write(value), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    // Nothing changed, so nothing is written. A caller that needs the file written anyway calls
    // synchronize() afterwards, as StoredValue::remove() does.
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    save();
}

void UserDefaults::removePersistentDomain()
{
    QMutexLocker lock(&m_mutex);
    // The file is not deleted; it is rewritten as an empty JSON object.
    m_values = {};
    save();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    // Besides repeating the last write, this gives a change whose save failed another chance to
    // reach the disk.
    return save();
}
