// The benchmarks' main: a private set of folders and the foundation's shared objects, and an
// application on the X server when there is one (the overlay's benchmark needs it), else off
// screen.

#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // The page bridge's benchmark runs the web engine: no GPU under Xvfb, no sandbox as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The foundation, as the application's root registers it.
    ServiceSettings settings = ServiceSettings::standardSettings();
    SharedInstance<ServiceSettings>::Registration settingsRegistration(settings);
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration(notifications);
    UserDefaults defaults(UserDefaults::standardFilePath());
    SharedInstance<UserDefaults>::Registration defaultsRegistration(defaults);
    RVUserInfoData session;
    SharedInstance<RVUserInfoData>::Registration sessionRegistration(session);
    LocalizedStringTables stringTables(AppPaths::resourceDirectory());
    SharedInstance<LocalizedStringTables>::Registration stringTablesRegistration(stringTables);
    QtScheduler scheduler;
    SharedInstance<Scheduler>::Registration schedulerRegistration(scheduler);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
