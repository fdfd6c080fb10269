// Handing work to the GUI thread: at once on the GUI thread, later and in order from others.
#include "OrvanCAD/components/InvokeInMainThread.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(MainThread, WorkRunsOnTheGuiThreadInPostingOrder)
{
    bool ranNow = false;
    InvokeInMainThread([&] { ranNow = true; });
    EXPECT_TRUE(ranNow) << "called on the GUI thread, the work has run when the call returns";

    QThread *gui = QCoreApplication::instance()->thread();
    std::vector<int> order;
    std::atomic<bool> wrongThread{false};
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            InvokeInMainThread([&, i] {
                if (QThread::currentThread() != gui)
                    wrongThread = true;
                order.push_back(i);
            });
        posted = true;
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs while the GUI thread stays out of its event loop";
    praxolite::test::WaitFor([&] { return order.size() == 5; }, 5000);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(wrongThread);
}
