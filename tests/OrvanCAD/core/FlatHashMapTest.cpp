#include "OrvanCAD/core/FlatHashMap.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <map>
#include <random>

namespace {

// Every stored entry must be reachable from its home slot without gaps.
template <class K, class V> void ExpectConsistent(const FlatHashMap<K, V> &map)
{
    std::size_t visited = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        ++visited;
        const std::size_t index = map.SlotIndex(it);
        const std::size_t home = map.HomeSlot(it->first);
        ASSERT_GE(index, home);
        EXPECT_EQ(static_cast<std::size_t>(map.ProbeDistance(it)), index - home) << "key " << it->first;
        EXPECT_LT(map.ProbeDistance(it), map.probe_limit());
        EXPECT_TRUE(map.find(it->first) == it);
    }
    EXPECT_EQ(visited, map.size());
}

TEST(FlatHashMapTest, HashProductsAndHomeSlotsOfSmallKeys)
{
    const uint64_t products[] = {18060449823464902425ull, 16029739470559091508ull, 3675126455566972643ull,
                                 1644416102661161726ull, 9937608411841658757ull};
    const std::size_t slotsOf32[] = {31, 27, 6, 2, 17};
    FlatHashMap<uint32_t, int> map;
    map.rehash(32);
    ASSERT_EQ(map.bucket_count(), 32u);
    EXPECT_EQ(map.shift(), 59);
    EXPECT_EQ(map.probe_limit(), 5);
    for (uint32_t key = 0; key < 5; ++key) {
        EXPECT_EQ((FlatHashMap<uint32_t, int>::HashProduct(key)), products[key]) << key;
        EXPECT_EQ(map.HomeSlot(key), slotsOf32[key]) << key;
        map[key] = static_cast<int>(key);
        EXPECT_EQ(map.SlotIndex(map.find(key)), slotsOf32[key]) << key;
    }
}

TEST(FlatHashMapTest, EmptyTableAndGrowthPoints)
{
    FlatHashMap<uint32_t, int> map;
    EXPECT_EQ(map.bucket_count(), 0u);
    EXPECT_EQ(map.shift(), 63);
    EXPECT_EQ(map.probe_limit(), 3);
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_TRUE(map.find(7) == map.end());
    EXPECT_EQ(map.erase(7u), 0u);

    map.emplace(1, 10);
    EXPECT_EQ(map.bucket_count(), 4u);
    EXPECT_EQ(map.probe_limit(), 4);
    EXPECT_EQ(map.shift(), 62);
    map.emplace(2, 20);
    EXPECT_EQ(map.bucket_count(), 4u);
    map.emplace(3, 30); // 3 > 4 * 0.5
    EXPECT_EQ(map.bucket_count(), 8u);
    EXPECT_EQ(map.shift(), 61);

    const auto again = map.emplace(2, 99);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 20);

    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.bucket_count(), 8u);
    map.rehash(0);
    EXPECT_EQ(map.bucket_count(), 0u);
    EXPECT_EQ(map.probe_limit(), 3);
}

TEST(FlatHashMapTest, ReserveRoundsToPowersOfTwoAtHalfLoad)
{
    const std::pair<std::size_t, std::size_t> cases[] = {{10, 32}, {100, 256}, {1, 2}, {2, 4}};
    for (const auto &[count, slots] : cases) {
        FlatHashMap<uint32_t, int> map;
        map.reserve(count);
        EXPECT_EQ(map.bucket_count(), slots) << count;
    }
    FlatHashMap<uint32_t, int> map;
    map.reserve(100);
    map.reserve(10); // never shrinks
    EXPECT_EQ(map.bucket_count(), 256u);
}

TEST(FlatHashMapTest, SubscriptInsertsDefaultValue)
{
    FlatHashMap<uint32_t, QString> names;
    EXPECT_TRUE(names[5].isEmpty());
    EXPECT_EQ(names.size(), 1u);
    names[5] = "five";
    EXPECT_EQ(names[5], "five");

    FlatHashMap<const void *, int> counts;
    int a = 0;
    EXPECT_EQ(counts[&a], 0);
    ++counts[&a];
    EXPECT_EQ(counts[&a], 1);
}

// Random inserts and erases against std::map: erasing inside probe runs must keep every
// other key reachable and every distance anchored at its home slot.
TEST(FlatHashMapTest, MatchesReferenceUnderRandomInsertAndErase)
{
    std::mt19937 random(42);
    std::uniform_int_distribution<uint32_t> keys(0, 300);
    FlatHashMap<uint32_t, uint32_t> map;
    std::map<uint32_t, uint32_t> reference;
    for (int step = 0; step < 5000; ++step) {
        const uint32_t key = keys(random);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.erase(key), reference.erase(key));
        } else {
            map[key] = step;
            reference[key] = step;
        }
        if (step % 500 == 0)
            ExpectConsistent(map);
    }
    ExpectConsistent(map);
    ASSERT_EQ(map.size(), reference.size());
    for (const auto &[key, value] : reference) {
        const auto it = map.find(key);
        ASSERT_TRUE(it != map.end()) << key;
        EXPECT_EQ(it->second, value);
    }
    EXPECT_LE(static_cast<double>(map.size()), map.bucket_count() * 0.5);
}

TEST(FlatHashMapTest, EraseInMiddleOfProbeRunShiftsBack)
{
    // Fill a small table, then erase each key in turn from a copy: the rest stays reachable.
    FlatHashMap<uint32_t, int> full;
    for (uint32_t key = 0; key < 40; ++key)
        full[key] = static_cast<int>(key);
    for (uint32_t victim = 0; victim < 40; ++victim) {
        FlatHashMap<uint32_t, int> map(full);
        EXPECT_EQ(map.erase(victim), 1u);
        ExpectConsistent(map);
        for (uint32_t key = 0; key < 40; ++key)
            EXPECT_EQ(map.contains(key), key != victim);
    }
}

TEST(FlatHashMapTest, EraseWhileIteratingVisitsEveryEntryOnce)
{
    FlatHashMap<uint32_t, int> map;
    for (uint32_t key = 0; key < 50; ++key)
        map[key] = static_cast<int>(key);
    int visited = 0;
    for (auto it = map.begin(); it != map.end();) {
        ++visited;
        it = it->first % 2 ? map.erase(it) : std::next(it);
    }
    // Backward shifts pull the next entry into the erased slot: it must still be visited.
    EXPECT_EQ(visited, 50);
    EXPECT_EQ(map.size(), 25u);
    ExpectConsistent(map);
}

TEST(FlatHashMapTest, CopyAndMoveKeepContents)
{
    FlatHashMap<uint32_t, QString> map;
    for (uint32_t key = 0; key < 20; ++key)
        map[key] = QString::number(key);
    FlatHashMap<uint32_t, QString> copy(map);
    FlatHashMap<uint32_t, QString> moved(std::move(map));
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.bucket_count(), 0u);
    for (uint32_t key = 0; key < 20; ++key) {
        EXPECT_EQ(copy[key], QString::number(key));
        EXPECT_EQ(moved[key], QString::number(key));
    }
}

} // namespace
