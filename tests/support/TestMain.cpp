/*
 * Sets up the process in a fixed order before running the tests: isolated folders, application
 * object, fake platform services, shared foundation.
 */
#include "platform/PlatformServices.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/SharedFoundation.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testsupport::enterPrivateMountNamespace();
    testsupport::isolateFromUserFiles();
    // Without a display the tests still run, and a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("deskloom"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morva AI"));
    QApplication::setOrganizationName(QStringLiteral("Pavex"));
    QApplication::setApplicationVersion(QStringLiteral(DESKLOOM_VERSION));
    // Otherwise closing a test's last window would ask the event loop to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFakeServices();

    // Declared after the application, so it is destroyed first.
    testsupport::SharedFoundation foundation;

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
