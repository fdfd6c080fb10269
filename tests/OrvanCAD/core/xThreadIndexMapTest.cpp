#include "OrvanCAD/core/xThreadIndexMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(xThreadIndexMapTest, DenseIndicesInOrderOfFirstRequest)
{
    xThreadIndexMap map;
    EXPECT_GE(map.GetNumberOfThreads(), 1);
    EXPECT_LE(map.GetNumberOfThreads(), 64);
    EXPECT_EQ(map.GetThreadIndex(), 0u);
    EXPECT_EQ(map.GetThreadIndex(), 0u);

    constexpr int threadCount = 6;
    std::vector<unsigned> indices(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] {
            const unsigned first = map.GetThreadIndex();
            indices[i] = map.GetThreadIndex() == first ? first : 1000;
        });
    for (auto &thread : threads)
        thread.join();
    const std::set<unsigned> distinct(indices.begin(), indices.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(threadCount));
    EXPECT_EQ(*distinct.begin(), 1u);
    EXPECT_EQ(*distinct.rbegin(), static_cast<unsigned>(threadCount));
    EXPECT_EQ(map.GetRegisteredCount(), static_cast<unsigned>(threadCount + 1));
}

TEST(xThreadIndexMapTest, EachRegistryNumbersAfresh)
{
    // The per-thread cache must not leak an index from one registry into the next one,
    // even when the new registry reuses the old one's address.
    for (int round = 0; round < 3; ++round) {
        auto *map = new xThreadIndexMap;
        std::thread([map] { map->GetThreadIndex(); }).join();
        EXPECT_EQ(map->GetThreadIndex(), 1u);
        delete map;
    }
}

TEST(xThreadIndexMapTest, ResetStartsTheNumberingAgain)
{
    xThreadIndexMap map;
    std::thread([&] { EXPECT_EQ(map.GetThreadIndex(), 0u); }).join();
    EXPECT_EQ(map.GetThreadIndex(), 1u);
    map.Reset();
    EXPECT_EQ(map.GetRegisteredCount(), 0u);
    // This thread had 1 and answered from its cache; after the reset it is the first.
    EXPECT_EQ(map.GetThreadIndex(), 0u);
    std::thread([&] { EXPECT_EQ(map.GetThreadIndex(), 1u); }).join();
    EXPECT_EQ(map.GetThreadIndex(), 0u);
}

TEST(xThreadIndexMapTest, RunLockedSerialisesCallbacks)
{
    xThreadIndexMap map;
    map.RunLocked(0, {}); // an empty callback is ignored
    std::atomic<int> inside{0};
    bool overlapped = false;
    long long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                map.RunLocked([&] {
                    if (inside.fetch_add(1) != 0)
                        overlapped = true;
                    total += 1;
                    // A callback may ask for its index: the lock is re-entrant.
                    map.GetThreadIndex();
                    inside.fetch_sub(1);
                });
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(total, 8000);
}

TEST(xThreadIndexMapTest, ThrowingCallbackReleasesTheLock)
{
    xThreadIndexMap map;
    EXPECT_THROW(map.RunLocked([] { throw std::runtime_error("merge failed"); }), std::runtime_error);
    bool ran = false;
    std::thread([&] { map.RunLocked([&] { ran = true; }); }).join();
    EXPECT_TRUE(ran);
}

} // namespace
