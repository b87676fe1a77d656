#include "translate/region/ScreenRegionSelector.h"
#include "tests/support/ManualScheduler.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace
{

TEST(ScreenRegionSelector, ShowTwiceThenHideTwice)
{
    testsupport::ManualScheduler scheduler;
    testsupport::ScopedScheduler scoped(scheduler);
    ScreenRegionSelector selector;
    selector.hiden();
    EXPECT_FALSE(selector.isShowing()) << "hiding with nothing open is harmless";

    selector.show();
    scheduler.advance(1500);
    selector.show();
    EXPECT_TRUE(selector.isShowing());
    EXPECT_EQ(selector.startTime(), scheduler.currentDateTime()) << "the second show starts the capture again";
    EXPECT_EQ(selector.panel()->geometry(), QGuiApplication::primaryScreen()->geometry());

    selector.hiden();
    selector.hiden();
    EXPECT_FALSE(selector.isShowing());
}

} // namespace
