#include "app/session/RVUserInfoData.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/DefaultStartupServices.h"
#include "app/shell/SingleInstance.h"
#include "app/storage/AppPaths.h"
#include "app/storage/UserDefaults.h"
#include "app/util/AppLog.h"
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

    SingleInstance instance(
        SingleInstance::serverNameForConfigFolder(AppPaths::configDirectory()), platform::currentUserId());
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

    DefaultStartupServices services;
    AppDelegate delegate(
        services, platform::services(), UserDefaults::standardUserDefaults(), RVUserInfoData::sharedRVUserInfoData());
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::applicationLaunchedAgain);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return QApplication::exec();
}
