#include "base/storage/UserDefaults.h"
#include "base/util/SharedInstance.h"

#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "base/util/NumberText.h"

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

void UserDefaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        AppLog("Cannot read the preferences file %s", qUtf8Printable(m_filePath));
        return;
    }
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        AppLog("The preferences file %s is not valid JSON (%s); starting with defaults", qUtf8Printable(m_filePath),
            qUtf8Printable(error.errorString()));
        return;
    }
    m_values = document.object();
}

bool UserDefaults::save()
{
    AppPaths::makePrivateDirectory(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        AppLog("Cannot write the preferences file %s", qUtf8Printable(m_filePath));
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        AppLog("Cannot write the preferences file %s", qUtf8Printable(m_filePath));
        return false;
    }
    return true;
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key).toVariant();
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toString();
    default:
        return {};
    }
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toLongLong();
    case QMetaType::QString:
        return leadingInteger(value.toString()).value_or(0);
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().trimmed().toDouble();
    default:
        return 0;
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || leadingInteger(text).value_or(0) != 0;
    }
    default:
        return false;
    }
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList {};
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap {};
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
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
    setObject(value, key);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant::fromValue<qint64>(value), key);
}

void UserDefaults::setDouble(double value, const QString &key)
{
    setObject(value, key);
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(value, key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    save();
}

void UserDefaults::removePersistentDomain()
{
    QMutexLocker lock(&m_mutex);
    m_values = {};
    save();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    return save();
}
