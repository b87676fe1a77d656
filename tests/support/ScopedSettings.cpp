/*
 * Replaces the whole settings file and reloads the shared settings on entry, then removes the file
 * and reloads again on exit, so values do not pass from one scope to the next.
 */
#include "tests/support/ScopedSettings.h"

#include "base/storage/ServiceSettings.h"

#include <QFile>
#include <QSettings>

namespace testsupport
{

namespace
{

QString settingsFile()
{
    return qEnvironmentVariable("DESKLOOM_SETTINGS");
}

} // namespace

ScopedSettings::ScopedSettings(const QMap<QString, QString> &values)
{
    {
        // The inner block destroys the QSettings, which writes the file out before reload() reads
        // it.
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            file.setValue(it.key(), it.value());
    }
    ServiceSettings::shared().reload();
}

ScopedSettings::~ScopedSettings()
{
    QFile::remove(settingsFile());
    ServiceSettings::shared().reload();
}

} // namespace testsupport
