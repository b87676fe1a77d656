#include "base/net/RVHttpRequestManager.h"
#include "base/prefs/LocalizedStringTables.h"
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "base/util/NotificationCenter.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morva AI"));
    QApplication::setOrganizationName(QStringLiteral("Pavex"));
    QApplication::setApplicationVersion(QStringLiteral(DESKLOOM_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFakeServices();

    // The foundation every test process has, as the application's root registers it; on
    // the isolated home, so no test reaches the user's files.
    ServiceSettings settings = ServiceSettings::standardSettings();
    SharedInstance<ServiceSettings>::Registration settingsRegistration(settings);
    QtScheduler scheduler;
    SharedInstance<Scheduler>::Registration schedulerRegistration(scheduler);
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration(notifications);
    UserDefaults defaults(UserDefaults::standardFilePath());
    SharedInstance<UserDefaults>::Registration defaultsRegistration(defaults);
    RVUserInfoData session;
    SharedInstance<RVUserInfoData>::Registration sessionRegistration(session);
    LocalizedStringTables stringTables(AppPaths::resourceDirectory());
    SharedInstance<LocalizedStringTables>::Registration stringTablesRegistration(stringTables);
    RVHttpRequestManager requests(session, settings, *platform::services().reachability);
    SharedInstance<RVHttpRequestManager>::Registration requestsRegistration(requests);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
