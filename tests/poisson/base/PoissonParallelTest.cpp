#include "poisson/base/PoissonDiagnostics.h"
#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace poisson;

TEST(PoissonParallel, StaticBlocksCoverTheRangeOnce)
{
    for (int threads : {0, 1, 3, 8}) {
        std::vector<int> hits(1000, 0);
        std::vector<int> owner(1000, -1);
        ParallelBlocks(threads, 1000, [&](int thread, int64_t begin, int64_t end) {
            for (int64_t i = begin; i < end; ++i) {
                ++hits[i];
                owner[i] = thread;
            }
        });
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(hits[i], 1);
        for (int i = 1; i < 1000; ++i)
            ASSERT_LE(owner[i - 1], owner[i]) << "blocks follow the thread numbers";
        EXPECT_LT(owner.back(), TeamSize(threads));
    }
    float sum = 0;
    ParallelFor(4, 0, 4000, [&](int64_t, int) { AtomicAddFloat(&sum, 0.5f); });
    EXPECT_EQ(sum, 2000.0f);
}

TEST(PoissonParallel, AThrowInsideTheRegionReachesTheCaller)
{
    std::atomic<int> ran{0};
    try {
        ParallelFor(4, 0, 400, [&](int64_t i, int) {
            ++ran;
            if (i == 123)
                throw xPoissonError("inside the region");
        });
        FAIL() << "the exception must reach the caller";
    } catch (const xPoissonError &e) {
        EXPECT_STREQ(e.what(), "inside the region");
    }
    EXPECT_GT(ran.load(), 0);
    EXPECT_THROW(ParallelFor(1, 0, 10, [](int64_t, int) { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(PoissonDiagnostics, WarningsOncePerKindWithTheirCount)
{
    PoissonDiagnostics diagnostics;
    std::vector<std::string> lines;
    diagnostics.Warn("ignored before a callback exists");
    diagnostics.SetCallback([&](const std::string &line) { lines.push_back(line); });
    ParallelFor(4, 0, 100, [&](int64_t, int) { diagnostics.Warn("Point sample is out of bounds"); });
    diagnostics.Warn("Found zero-length normals", 3);
    diagnostics.Line("Depth[0/8]");
    diagnostics.Flush();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Depth[0/8]");
    EXPECT_EQ(lines[1], "[WARNING] ignored before a callback exists: 1");
    EXPECT_EQ(lines[2], "[WARNING] Point sample is out of bounds: 100");
    EXPECT_EQ(lines[3], "[WARNING] Found zero-length normals: 3");
    diagnostics.Flush();
    EXPECT_EQ(lines.size(), 4u);
}
