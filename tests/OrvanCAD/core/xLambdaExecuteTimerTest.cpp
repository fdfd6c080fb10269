#include "OrvanCAD/core/xLambdaExecuteTimer.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using praxolite::test::WaitFor;

TEST(xLambdaExecuteTimerTest, FirstRequestOfABurstRunsOnce)
{
    xLambdaExecuteTimer timer;
    int a = 0, b = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 ranAfter = -1;
    timer.Execute(
        [&] {
            ++a;
            ranAfter = clock.elapsed();
        },
        50);
    timer.Execute([&] { ++b; }, 10); // pending: dropped
    ASSERT_TRUE(WaitFor([&] { return a == 1; }));
    EXPECT_GE(ranAfter, 45);
    EXPECT_FALSE(timer.IsPending());
    // Accepted again after the run.
    timer.Execute([&] { ++b; }, 0);
    ASSERT_TRUE(WaitFor([&] { return b == 1; }));
    EXPECT_EQ(a, 1);
}

TEST(xLambdaExecuteTimerTest, RequestFromRunningFunctionIsRefused)
{
    xLambdaExecuteTimer timer;
    int outer = 0, inner = 0;
    timer.Execute(
        [&] {
            ++outer;
            timer.Execute([&] { ++inner; }, 0);
        },
        0);
    ASSERT_TRUE(WaitFor([&] { return outer == 1; }));
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(inner, 0);
}

TEST(xLambdaExecuteTimerTest, DeletionDiscardsPendingRequest)
{
    bool ran = false;
    auto doomed = std::make_unique<xLambdaExecuteTimer>();
    doomed->Execute([&] { ran = true; }, 10);
    doomed.reset();
    WaitFor([] { return false; }, 60);
    EXPECT_FALSE(ran);
}

} // namespace
