#pragma once

#include "platform/ApplicationsDirectory.h"

#include <QStringList>

namespace platform
{

// The desktop entries directly inside the applications folders, in the folders' order and
// by file name within each; an entry in an earlier folder hides one of the same name in a
// later folder, as the desktop's menus do. Hidden entries, entries the menus do not show,
// and entries whose program is missing are left out.
class XdgApplicationsDirectory : public ApplicationsDirectory
{
public:
    // The folders of the XDG data directories, the user's own first.
    static QStringList standardFolders();

    explicit XdgApplicationsDirectory(QStringList folders);

    QList<InstalledApplication> installedApplications() const override;

private:
    QStringList m_folders;
};

} // namespace platform
