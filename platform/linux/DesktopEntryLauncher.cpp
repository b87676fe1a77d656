// GLib's headers name struct members "signals", which Qt defines as a keyword: they come
// before any Qt header.
#include <gio/gdesktopappinfo.h>

#include "platform/linux/DesktopEntryLauncher.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace platform
{

namespace
{

// unique_ptr skips its deleter for null, which g_object_unref and g_error_free do not accept.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
    void operator()(GError *error) const { g_error_free(error); }
};

} // namespace

bool launchDesktopEntry(const QString &entry, QString &error)
{
    // A path is encoded as the file system expects, a desktop-file id as UTF-8. The bytes are held
    // in a variable because GLib gets a bare pointer to them.
    const QByteArray name = QDir::isAbsolutePath(entry) ? QFile::encodeName(entry) : entry.toUtf8();
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(QDir::isAbsolutePath(entry)
            ? g_desktop_app_info_new_from_filename(name.constData())
            : g_desktop_app_info_new(name.constData()));
    if (!info) {
        error = QStringLiteral("No desktop entry %1").arg(entry);
        return false;
    }
    GError *rawError = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &rawError);
    // GLib allocates the error and leaves freeing it to the caller; it stays null after a
    // successful launch.
    const std::unique_ptr<GError, ErrorFree> launchError(rawError);
    if (!launched)
        error = launchError ? QString::fromUtf8(launchError->message) : QStringLiteral("Cannot start %1").arg(entry);
    return launched;
}

} // namespace platform
