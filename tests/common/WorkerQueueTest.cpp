#include "common/TWorkerQueue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

namespace {

TEST(WorkerQueue, RunsPairsInOrderOnItsThreadAndDrainsOnStop)
{
    std::mutex mutex;
    std::string order;
    std::thread::id worker;
    const auto record = [&](const char *step) {
        return [&, step] {
            std::lock_guard<std::mutex> lock(mutex);
            order += step;
            worker = std::this_thread::get_id();
        };
    };
    {
        TWorkerQueue queue;
        queue.Post(record("t1 "), record("c1 "));
        queue.Post(record("t2 "), record("c2 "));
        queue.Post(record("t3 "), record("c3 "));
    } // the destructor runs whatever is still queued
    EXPECT_EQ(order, "t1 c1 t2 c2 t3 c3 ");
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(WorkerQueue, PostsFromManyThreadsAllRun)
{
    std::atomic<int> done{0};
    {
        TWorkerQueue queue;
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < 100; ++i)
                    queue.Post([&] { ++done; }, [] {});
            });
        for (auto &p : posters)
            p.join();
    }
    EXPECT_EQ(done.load(), 400);
}

TEST(WorkerQueueDeathTest, EmptyCompletionEndsTheProgramAfterItsTask)
{
    EXPECT_DEATH(
        {
            TWorkerQueue queue;
            queue.Post([] { std::fputs("task ran\n", stderr); }, TWorkerQueue::Function());
        },
        "task ran");
}

} // namespace
