#pragma once

#include "platform/Workspace.h"

#include <QStringList>

namespace platform
{

// Opens nothing; records what it was asked to open.
class FakeWorkspace : public Workspace
{
public:
    bool openURL(const QUrl &url) override
    {
        openedUrls << url;
        return opens;
    }
    bool openFile(const QString &path) override
    {
        openedFiles << path;
        return opens;
    }
    bool launchApplication(const QString &application, QString &error) override
    {
        launchedApplications << application;
        error = launchError;
        return launchError.isEmpty();
    }

    bool opens = true;
    QString launchError; // empty: every launch succeeds
    QList<QUrl> openedUrls;
    QStringList openedFiles;
    QStringList launchedApplications;
};

} // namespace platform
