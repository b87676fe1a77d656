// GLib's headers name struct members "signals", which Qt defines as a keyword: they come
// before any Qt header.
#include <gio/gdesktopappinfo.h>

#include "platform/linux/XdgApplicationsDirectory.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <memory>

namespace platform
{

namespace
{

// Gives back the reference the creating call handed over. std::unique_ptr skips its deleter for
// null, so g_object_unref is not called after a failed load.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Nothing for an entry that is no application the menus would show.
std::optional<InstalledApplication> shownApplication(const QString &path)
{
    // GLib returns null for a file it cannot load as a desktop entry, a TryExec program that is
    // not found included, so null has to be tested before the other calls.
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(
        g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
    if (!info || g_desktop_app_info_get_is_hidden(info.get()) || g_desktop_app_info_get_nodisplay(info.get()))
        return std::nullopt;
    return InstalledApplication { path, QString::fromUtf8(g_app_info_get_name(G_APP_INFO(info.get()))) };
}

} // namespace

QStringList XdgApplicationsDirectory::standardFolders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

XdgApplicationsDirectory::XdgApplicationsDirectory(QStringList folders)
    : m_folders(std::move(folders))
{
}

QList<InstalledApplication> XdgApplicationsDirectory::installedApplications() const
{
    QList<InstalledApplication> applications;
    QSet<QString> seenNames;
    for (const QString &folder : m_folders) {
        const QFileInfoList entries
            = QDir(folder).entryInfoList({ QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (seenNames.contains(entry.fileName()))
                continue;
            // The name is taken before the entry is judged. A user's Hidden=true copy of
            // foo.desktop yields no application and still keeps the foo.desktop of a later folder
            // out; noting only accepted entries would bring that one back.
            seenNames.insert(entry.fileName());
            if (const std::optional<InstalledApplication> application = shownApplication(entry.absoluteFilePath()))
                applications << *application;
        }
    }
    return applications;
}

} // namespace platform
