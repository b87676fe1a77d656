#include "app/shell/SingleInstance.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace
{

TEST(SingleInstance, ASecondLaunchReachesTheFirstAndNamesDependOnTheConfigFolder)
{
    const QString name = SingleInstance::serverNameForConfigFolder(QStringLiteral("/tmp/a"));
    EXPECT_NE(name, SingleInstance::serverNameForConfigFolder(QStringLiteral("/tmp/b")));

    SingleInstance second(name);
    EXPECT_FALSE(second.askRunningInstanceToShow()) << "nobody runs yet";

    SingleInstance first(name);
    int requests = 0;
    ASSERT_TRUE(first.listen([&] { ++requests; }));
    EXPECT_TRUE(second.askRunningInstanceToShow());
    QDeadlineTimer deadline(3000);
    while (requests == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(requests, 1);
}

} // namespace
