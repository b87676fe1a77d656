/*
 * Sets up the shared scheduler and notification centre around a Google Test run, once user files
 * are isolated and the Qt application exists.
 */
#include "base/util/NotificationCenter.h"
#include "base/util/QtScheduler.h"
#include "base/util/SharedInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The test main of the sanitizer tree: QtCore only.
int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    QCoreApplication application(argc, argv);
    QtScheduler scheduler;
    // Locals die in reverse order, so each registration ends before the object it refers to.
    SharedInstance<Scheduler>::Registration schedulerRegistration(scheduler);
    NotificationCenter notifications;
    SharedInstance<NotificationCenter>::Registration notificationsRegistration(notifications);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
