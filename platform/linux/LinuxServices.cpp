/*
 * Fills the shared services() registry with the Linux implementations, so that the rest of the
 * program can reach them through the platform interfaces. installLinuxServices() creates the
 * objects in one pass and passes in what they depend on: bus connections, paths, the Qt platform
 * name and the kind of session. It has to run once the QGuiApplication exists, because the
 * platform name and the executable's path are empty before that. Login items under other names are
 * not created here but by a factory function left in the registry.
 */
#include "platform/PlatformServices.h"
#include "platform/linux/BluezCentral.h"
#include "platform/linux/ClipboardPasteboard.h"
#include "platform/linux/CurlMailTransfer.h"
#include "platform/linux/DesktopSession.h"
#include "platform/linux/DesktopSettingsPanes.h"
#include "platform/linux/DesktopWorkspace.h"
#include "platform/linux/LinuxHardLinks.h"
#include "platform/linux/LinuxHardwareAddress.h"
#include "platform/linux/LinuxHidBackend.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LinuxReachability.h"
#include "platform/linux/LinuxStdioRedirect.h"
#include "platform/linux/LinuxSystemLocale.h"
#include "platform/linux/OpenSslAesCipher.h"
#include "platform/linux/PocketSphinxDecoder.h"
#include "platform/linux/PocketSphinxRecognizer.h"
#include "platform/linux/PortalAppearanceSource.h"
#include "platform/linux/QtAudioInput.h"
#include "platform/linux/QtAudioUrlPlayer.h"
#include "platform/linux/QtFileDialogs.h"
#include "platform/linux/QtSpeechSynthesizer.h"
#include "platform/linux/RootWindowScreenCapture.h"
#include "platform/linux/SessionScreenLock.h"
#include "platform/linux/TrayStatusItem.h"
#include "platform/linux/X11Accessibility.h"
#include "platform/linux/X11ActiveApplication.h"
#include "platform/linux/X11ActiveDesktop.h"
#include "platform/linux/X11GlobalInput.h"
#include "platform/linux/X11KeySynth.h"
#include "platform/linux/XdgApplicationsDirectory.h"
#include "platform/linux/XdgLoginItem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace platform
{

namespace
{

// Keeps only the file name of the desktop entry and puts it in the user's autostart folder:
// "/usr/share/applications/app.desktop" gives "/home/user/.config/autostart/app.desktop" when
// XDG_CONFIG_HOME is unset.
QString autostartEntryPath(const QString &desktopEntry)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG base directory rules call for a relative path to be ignored, so it falls back to
    // ~/.config just as an unset or empty variable does.
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QLatin1String("/.config");
    return configHome + QLatin1String("/autostart/") + QFileInfo(desktopEntry).fileName();
}

} // namespace

void installLinuxServices(const QString &desktopEntry)
{
    Services &installed = services();
    installed.stdio = std::make_unique<LinuxStdioRedirect>();
    installed.reachability = std::make_unique<LinuxReachability>();
    installed.statusItem = std::make_unique<TrayStatusItem>();
    installed.loginItem = std::make_unique<XdgLoginItem>(
        desktopEntry, autostartEntryPath(desktopEntry), QCoreApplication::applicationFilePath());
    installed.hardwareAddress = std::make_unique<LinuxHardwareAddress>();
    installed.hid = std::make_unique<LinuxHidBackend>();
    // BlueZ lives on the system bus, whereas the desktop portal further down belongs to the user's
    // session bus; swapping the two would leave both without their service.
    installed.bleCentral = std::make_unique<BluezCentral>(QDBusConnection::systemBus());
    installed.systemLocale = std::make_unique<LinuxSystemLocale>();
    installed.keySynth = std::make_unique<X11KeySynth>(QGuiApplication::platformName());
    installed.activeApplication = std::make_unique<X11ActiveApplication>();
    installed.screenLock = std::make_unique<SessionScreenLock>();
    installed.screenCapture = std::make_unique<RootWindowScreenCapture>();
    installed.pasteboard = std::make_unique<ClipboardPasteboard>();
    installed.workspace = std::make_unique<DesktopWorkspace>();
    // Decided once and given to both the global input and the permissions, so that the two cannot
    // disagree about the session. The value is fixed here and does not follow later changes.
    const bool wayland = isWaylandSession(QGuiApplication::platformName());
    installed.globalInput = std::make_unique<X11GlobalInput>(wayland);
    installed.permissions
        = std::make_unique<LinuxPermissions>(wayland, QDBusConnection::systemBus(), QStringLiteral("/proc/asound/pcm"));
    installed.settingsPanes = std::make_unique<DesktopSettingsPanes>();
    installed.accessibility = std::make_unique<X11Accessibility>();
    installed.fileDialogs = std::make_unique<QtFileDialogs>();
    installed.applicationsDirectory
        = std::make_unique<XdgApplicationsDirectory>(XdgApplicationsDirectory::standardFolders());
    installed.appearance = std::make_unique<PortalAppearanceSource>(QDBusConnection::sessionBus());
    installed.audioInput = std::make_unique<QtAudioInput>();
    installed.speechSynthesizer = std::make_unique<QtSpeechSynthesizer>();
    installed.activeDesktop = std::make_unique<X11ActiveDesktop>();
    installed.speechRecognizer = std::make_unique<PocketSphinxRecognizer>(PocketSphinxDecoder::standardModelFolder());
    installed.mailTransfer = std::make_unique<CurlMailTransfer>();
    installed.aesCipher = std::make_unique<OpenSslAesCipher>();
    // The entry is captured by copy: the factory outlives this call, and the reference parameter
    // may be gone by the time it runs.
    installed.loginItemNamed = [desktopEntry](const QString &identifier) {
        // The identifier names a file of the autostart folder: anything else has no entry
        // (an item without a template answers that it is unavailable).
        const bool fileName = !identifier.isEmpty() && !identifier.contains(QLatin1Char('/'))
            && !identifier.startsWith(QLatin1Char('.'));
        // "helper" gives the entry "helper.desktop" in the autostart folder. "../helper" and
        // ".helper" fail the test and get an empty template, yet the caller still receives an
        // object, not null. absolutePath() drops the file name of the main entry and leaves its
        // folder.
        return std::make_unique<XdgLoginItem>(fileName ? desktopEntry : QString(),
            QFileInfo(autostartEntryPath(desktopEntry)).absolutePath() + QLatin1Char('/') + identifier
                + QLatin1String(".desktop"),
            QCoreApplication::applicationFilePath());
    };
    installed.audioUrlPlayer = std::make_unique<QtAudioUrlPlayer>();
    installed.hardLinks = std::make_unique<LinuxHardLinks>();
}

} // namespace platform
