#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// The test main of the sanitizer tree: QtCore only.
int main(int argc, char **argv)
{
    testsupport::isolateFromUserFiles();
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
