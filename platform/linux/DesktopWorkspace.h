#pragma once

#include "platform/Workspace.h"

namespace platform
{

// Addresses and files through QDesktopServices (xdg-open and the desktop's portal);
// desktop entries through GIO, which also knows D-Bus activated applications; other
// commands through QProcess, detached, without a shell.
class DesktopWorkspace : public Workspace
{
public:
    bool openURL(const QUrl &url) override;
    bool openFile(const QString &path) override;
    bool launchApplication(const QString &application, QString &error) override;
};

} // namespace platform
