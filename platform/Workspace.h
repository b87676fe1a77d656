#pragma once

#include <QString>
#include <QUrl>

namespace platform
{

// Opening things with the desktop's own choice of program: web addresses, local files
// and folders, and applications. Nothing here goes through a shell.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // Opens the address in the user's browser (or the scheme's handler).
    virtual bool openURL(const QUrl &url) = 0;
    // Opens a local file or folder with its default application.
    virtual bool openFile(const QString &path) = 0;
    // Starts an application: a desktop-file id ("org.gnome.Calculator.desktop") or the path
    // of a desktop file, else a command with its arguments, split at spaces (double quotes
    // keep words together) and started directly. On failure error tells why.
    virtual bool launchApplication(const QString &application, QString &error) = 0;
};

} // namespace platform
