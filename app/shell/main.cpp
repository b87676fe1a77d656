/*
 * Starts the application: it prepares the Qt platform, settles whether this launch may run, then
 * builds the components and enters the event loop. A launch that finds a running copy returns
 * before any component is built, with 0 if that copy took the request and 1 if it stayed silent.
 */
#include "app/shell/ApplicationRoot.h"
#include "app/shell/SingleInstance.h"
#include "base/storage/AppPaths.h"
#include "base/util/AppLog.h"
#include "platform/CurrentUser.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QTimer>

namespace
{

// How long a later launch waits for the copy that holds the lock to take its request.
constexpr std::chrono::seconds RunningCopyAnswerWait { 10 };

// X11 gives the key tap, key synthesis and screen grabs the application needs.
void preferX11()
{
    // A platform the user chose is kept, and without a DISPLAY the choice is left to Qt.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come before the QApplication, which loads the platform plugin as it is constructed.
    preferX11();
    // The main window's pages are web views: the engine shares the application's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morva AI"));
    QApplication::setOrganizationName(QStringLiteral("Pavex"));
    QApplication::setApplicationVersion(QStringLiteral(DESKLOOM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("com.pavex.Deskloom"));
    QApplication::setQuitOnLastWindowClosed(false);

    const uint user = platform::currentUserId();
    SingleInstance instance(SingleInstance::serverNameForConfigFolder(AppPaths::configDirectory(), user), user);
    switch (instance.start(RunningCopyAnswerWait)) {
    case SingleInstance::Outcome::ShownRunningCopy:
        return 0;
    case SingleInstance::Outcome::RunningCopySilent:
        AppLog("Another copy of the application runs but did not answer; this one ends");
        return 1;
    case SingleInstance::Outcome::Running:
    case SingleInstance::Outcome::Unguarded:
        break;
    }

    platform::installLinuxServices(AppPaths::resourcePath(QStringLiteral("com.pavex.Deskloom.desktop")));
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        AppLog("This is a Wayland session: global keys, synthesised keystrokes and screen capture need X11");

    // Declared after the instance guard, so it is destroyed first and the lock is held until the
    // components are gone.
    ApplicationRoot root(platform::services(), ApplicationRoot::standardPaths());
    AppDelegate &delegate = root.delegate();
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::applicationLaunchedAgain);
    // Runs once exec() has started the event loop; an exit(1) called before that would have no
    // effect and the application would keep running.
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (!delegate.applicationDidFinishLaunching())
            QCoreApplication::exit(1);
    });
    return QApplication::exec();
}
