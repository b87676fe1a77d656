#include "base/storage/ServiceSettings.h"
#include "base/util/SharedInstance.h"

#include "base/storage/AppPaths.h"

#include <QFileInfo>
#include <QSettings>

ServiceSettings &ServiceSettings::shared()
{
    return SharedInstance<ServiceSettings>::get();
}

ServiceSettings ServiceSettings::standardSettings()
{
    ServiceSettings standard(standardFiles());
    standard.m_followsEnvironment = true;
    return standard;
}

QStringList ServiceSettings::standardFiles()
{
    QStringList files { AppPaths::resourcePath(QStringLiteral("config/defaults.ini")),
        AppPaths::configDirectory() + QLatin1String("/deskloom.ini") };
    const QString testFile = qEnvironmentVariable("DESKLOOM_SETTINGS");
    if (!testFile.isEmpty())
        files.append(testFile);
    return files;
}

ServiceSettings::ServiceSettings(const QStringList &filesLowestPriorityFirst)
    : m_files(filesLowestPriorityFirst)
{
    reload();
}

void ServiceSettings::reload()
{
    if (m_followsEnvironment)
        m_files = standardFiles();
    m_values.clear();
    for (const QString &path : std::as_const(m_files)) {
        if (!QFileInfo(path).isFile())
            continue;
        QSettings file(path, QSettings::IniFormat);
        for (const QString &key : file.allKeys()) {
            const QVariant value = file.value(key);
            m_values.insert(key,
                value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                         : value.toString());
        }
    }
}

QString ServiceSettings::value(const QString &key, const QString &fallback) const
{
    return m_values.value(key, fallback);
}

int ServiceSettings::intValue(const QString &key, int fallback) const
{
    bool ok = false;
    const int number = m_values.value(key).trimmed().toInt(&ok);
    return ok ? number : fallback;
}

QStringList ServiceSettings::listValue(const QString &key) const
{
    QStringList items;
    for (const QString &item : m_values.value(key).split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

bool ServiceSettings::contains(const QString &key) const
{
    return m_values.contains(key);
}
