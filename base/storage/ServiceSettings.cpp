/*
 * Merges layered INI files into one map of texts and answers lookups from that map alone, without
 * going back to the disk. The constructor and reload() both pass the files through readFile(),
 * lowest priority first, so a later insert replaces an earlier one. Texts become numbers or lists
 * only when they are looked up.
 */
#include "base/storage/ServiceSettings.h"
#include "base/util/SharedInstance.h"

#include "base/storage/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{

// Surrounding blanks are allowed and the number must fit an int: " 30 " passes, while "", "-1",
// "3.5" and "3000000000" do not.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok && number >= 0;
}

} // namespace

ServiceSettings &ServiceSettings::shared()
{
    return SharedInstance<ServiceSettings>::get();
}

ServiceSettings ServiceSettings::standardSettings()
{
    // The constructor has already read the files when the flag is set, so the flag only affects
    // later calls of reload().
    ServiceSettings standard(standardFiles());
    standard.m_followsEnvironment = true;
    return standard;
}

QStringList ServiceSettings::standardFiles()
{
    // The order is the priority: readFile() lets each file override those before it.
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
    m_problems.clear();
    for (const QString &path : std::as_const(m_files))
        readFile(path);
}

void ServiceSettings::readFile(const QString &path)
{
    const QFileInfo info(path);
    // A missing file is normal and leaves no line in problems().
    if (!info.exists())
        return;
    if (!info.isFile()) {
        m_problems << QStringLiteral("The settings file %1 is not a file; its settings are not used").arg(path);
        return;
    }
    // QSettings passes over a file it cannot read without a word.
    QFile readable(path);
    if (!readable.open(QIODevice::ReadOnly)) {
        m_problems << QStringLiteral("The settings file %1 cannot be read (%2); its settings are not used")
                          .arg(path, readable.errorString());
        return;
    }
    QSettings file(path, QSettings::IniFormat);
    for (const QString &key : file.allKeys()) {
        const QVariant value = file.value(key);
        // QSettings returns a value with unquoted commas as a list; joining it gives one text that
        // listValue() can split again.
        const QString text
            = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
        // Only a whole number already read is protected: after "8080", "80a" is passed over. A key
        // not seen before yields an empty text here, so its first value is taken whatever it is.
        if (isWholeNumber(m_values.value(key)) && !isWholeNumber(text)) {
            m_problems << QStringLiteral(
                "The settings file %1 gives %2 no whole number of 0 or more; the default is used")
                              .arg(path, key);
            continue;
        }
        m_values.insert(key, text);
    }
}

QString ServiceSettings::value(const QString &key, const QString &fallback) const
{
    // The fallback stands for a missing key only; a key stored with an empty value returns the
    // empty text.
    return m_values.value(key, fallback);
}

int ServiceSettings::intValue(const QString &key, int fallback) const
{
    bool ok = false;
    // A missing key gives an empty text, which fails to parse and so leads to the fallback.
    // Negative numbers are returned as they are.
    const int number = m_values.value(key).trimmed().toInt(&ok);
    return ok ? number : fallback;
}

QStringList ServiceSettings::listValue(const QString &key) const
{
    QStringList items;
    // "a, ,b" gives "a" and "b"; a missing key gives an empty list.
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
