/*
 * Turns start at login on by writing an autostart entry derived from the template, and off by
 * deleting that entry. setEnabled() copies the template line by line, swaps in the quoted
 * executable path and writes through QSaveFile, so an earlier entry stays in place until the new
 * one is committed.
 */
#include "platform/linux/XdgLoginItem.h"

#include "base/storage/SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform
{

XdgLoginItem::XdgLoginItem(QString templatePath, QString autostartPath, QString executablePath)
    : m_templatePath(std::move(templatePath))
    , m_autostartPath(std::move(autostartPath))
    , m_executablePath(std::move(executablePath))
{
}

QString XdgLoginItem::quoteExecArgument(const QString &argument)
{
    // Inside double quotes the desktop entry format reserves ", `, $ and \; and the
    // whole value is itself a string in which \ is escaped once more.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Runs after the loop so that the backslashes added there are doubled too: a$b becomes a\$b
    // and then a\\$b, and a single backslash ends as four.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // A lone % would start a field code in Exec.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

LoginItem::Result XdgLoginItem::setEnabled(bool enabled)
{
    // Opened before enabled is looked at, so a missing template gives Unavailable for switching
    // off as well.
    QFile entryTemplate(m_templatePath);
    if (!entryTemplate.open(QIODevice::ReadOnly))
        return Result::Unavailable;

    if (!enabled) {
        if (!QFileInfo::exists(m_autostartPath))
            return Result::Done;
        return QFile::remove(m_autostartPath) ? Result::Done : Result::Failed;
    }

    QStringList lines;
    for (const QString &line : QString::fromUtf8(entryTemplate.readAll()).split(QLatin1Char('\n'))) {
        // Matches in whatever group the line stands, so the Exec= of an additional action is
        // replaced too.
        if (line.startsWith(QLatin1String("Exec=")))
            lines.append(QLatin1String("Exec=") + quoteExecArgument(m_executablePath));
        else if (!line.startsWith(QLatin1String("TryExec=")))
            lines.append(line);
    }
    if (!QDir().mkpath(QFileInfo(m_autostartPath).absolutePath()))
        return Result::Failed;
    QSaveFile entry(m_autostartPath);
    if (!entry.open(QIODevice::WriteOnly))
        return Result::Failed;
    return SaveFileCommit::write(entry, lines.join(QLatin1Char('\n')).toUtf8()) ? Result::Failed : Result::Done;
}

} // namespace platform
