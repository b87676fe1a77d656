#include "app/shell/ApplicationRoot.h"
#include "app/shell/SingleInstance.h"
#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "home/window/HomeWindowController.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace
{

// X11 gives the key tap, key synthesis and screen grabs the application needs.
void preferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char *argv[])
{
    preferX11();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morva AI"));
    QApplication::setOrganizationName(QStringLiteral("Pavex"));
    QApplication::setApplicationVersion(QStringLiteral(DESKLOOM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.pavex.Deskloom"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::serverNameForConfigFolder(AppPaths::configDirectory()));
    if (instance.askRunningInstanceToShow())
        return 0;

    platform::installLinuxServices(AppPaths::resourcePath(QStringLiteral("com.pavex.Deskloom.desktop")));
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        AppLog("This is a Wayland session: global keys, synthesised keystrokes and screen capture need X11");

    ApplicationRoot root(platform::services(), ApplicationRoot::standardPaths());
    AppDelegate &delegate = root.delegate();
    instance.listen([&delegate] {
        const HomeWindowController *home = delegate.homeWc();
        delegate.applicationShouldHandleReopen(home && home->window()->isVisible());
    });
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
