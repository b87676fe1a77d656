#include "home/web/MessageBudget.h"

#include "tests/support/ManualScheduler.h"

#include <gtest/gtest.h>

namespace
{

struct BudgetStep {
    qint64 advanceMs; // on the clock before the messages
    int messages;
    int taken;
};

TEST(MessageBudget, ABurstThenTheSteadyNumberASecond)
{
    testsupport::ManualScheduler clock;
    clock.advance(1000);
    MessageBudget budget(5, 10, clock);
    const BudgetStep steps[] = {
        { 0, 7, 5 }, // the burst, and not one more
        { 50, 1, 0 }, // half a message has come back
        { 50, 2, 1 }, // a whole one
        { 1000, 20, 5 }, // a second refills no more than the burst
        { 250, 3, 2 },
        { -500, 1, 0 }, // a clock that went back gives nothing
        { 100, 1, 1 },
    };
    for (const auto &[advanceMs, messages, taken] : steps) {
        SCOPED_TRACE(clock.monotonicMs());
        clock.advance(advanceMs);
        int took = 0;
        for (int i = 0; i < messages; ++i)
            took += budget.take() ? 1 : 0;
        EXPECT_EQ(took, taken);
    }
}

} // namespace
