/*
 * Passes addresses and files to the desktop's default handlers and starts applications by desktop
 * entry or command line. Only launchApplication() fills in an error text.
 */
#include "platform/linux/DesktopWorkspace.h"

#include "platform/linux/DesktopEntryLauncher.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform
{

bool DesktopWorkspace::openURL(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopWorkspace::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopWorkspace::launchApplication(const QString &application, QString &error)
{
    const QString trimmed = application.trimmed();
    // A desktop entry is not split into words, so its path may contain spaces.
    if (trimmed.endsWith(QLatin1String(".desktop")))
        return launchDesktopEntry(trimmed, error);

    // Double quotes group words: "/opt/My App/run" -v, quoted like this, gives that program and
    // one argument. Characters such as | or > reach the program as plain text.
    QStringList arguments = QProcess::splitCommand(trimmed);
    if (arguments.isEmpty()) {
        error = QStringLiteral("No application is set");
        return false;
    }
    const QString program = arguments.takeFirst();
    if (!QProcess::startDetached(program, arguments)) {
        error = QStringLiteral("Cannot start %1").arg(program);
        return false;
    }
    return true;
}

} // namespace platform
