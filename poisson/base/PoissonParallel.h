// The parallel loops of the reconstruction. Every region goes through these helpers:
// a team of max(threadCount, 1) OpenMP threads, a static split of the index range into
// one contiguous block per thread, and exceptions caught inside the region (an exception
// escaping an OpenMP region would call std::terminate): the first one is rethrown on the
// calling thread after the region has joined.
//
// A thread count of 1 runs the body on the calling thread without an OpenMP region, so
// callers inside TBB tasks (which pass 1) never start an OpenMP team.
//
// Thread safety: the helpers share nothing between calls; the body decides what it
// shares. Per-thread scratch belongs inside the body (created once per block), or in an
// array of TeamSize(threadCount) entries indexed by the thread number.
#pragma once

#include <cstdint>
#include <functional>

namespace poisson {

// The number of threads a region asks for: max(threadCount, 1).
int TeamSize(int threadCount);

// The number of processors the OpenMP run time reports.
int ProcessorCount();

// The team a range of `count` items gets: TeamSize(threadCount), but never more threads
// than blocks of kMinBlockItems items. A region costs a fork and a join of every thread;
// on a loaded machine each of them waits for a descheduled thread, so threads with only
// a few items each made small reconstructions many times slower than one thread.
constexpr int64_t kMinBlockItems = 1024;
int TeamFor(int threadCount, int64_t count, int64_t minItemsPerThread = kMinBlockItems);

// Calls body(thread, begin, end) once per thread of the team TeamFor(threadCount, count),
// with [begin, end) that thread's block of [0, count); blocks follow the thread numbers.
// The split depends only on the thread count and the range's size, so a given thread
// count always gives the same blocks. Ranges of fewer than serialBelow items run as one
// block on the calling thread (thread 0); pass 0 for loops whose results depend on the
// split (reductions).
void ParallelBlocks(int threadCount, int64_t count,
                    const std::function<void(int thread, int64_t begin, int64_t end)> &body,
                    int64_t serialBelow = 0);

// The block [begin, end) of thread `thread` of a team of `team` threads over [0, count):
// contiguous, following the thread numbers, sizes differing by at most one.
void BlockOf(int64_t count, int team, int thread, int64_t &begin, int64_t &end);

// Calls body(thread, team) once on every thread of one team, for loops that need several
// phases separated by TeamBarrier. The body must not throw between two barriers (a thread
// that left would leave the others waiting); an exception after the last barrier is
// rethrown on the calling thread as in ParallelBlocks.
void ParallelTeam(int threadCount, const std::function<void(int thread, int team)> &body);
// Waits for every thread of the current ParallelTeam; does nothing outside a team.
void TeamBarrier();

// Per-index form of ParallelBlocks: body(i, thread) for i in [begin, end).
template <class Body>
void ParallelFor(int threadCount, int64_t begin, int64_t end, const Body &body, int64_t serialBelow = 0)
{
    if (end <= begin)
        return;
    ParallelBlocks(
        threadCount, end - begin,
        [&](int thread, int64_t b, int64_t e) {
            for (int64_t i = begin + b; i < begin + e; ++i)
                body(i, thread);
        },
        serialBelow);
}

// Adds v to *target atomically (compare-and-swap on the float's bits).
inline void AtomicAddFloat(float *target, float v)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "32-bit float");
    uint32_t *bits = reinterpret_cast<uint32_t *>(target);
    uint32_t expected = __atomic_load_n(bits, __ATOMIC_RELAXED);
    for (;;) {
        float current;
        __builtin_memcpy(&current, &expected, sizeof current);
        const float sum = current + v;
        uint32_t desired;
        __builtin_memcpy(&desired, &sum, sizeof desired);
        if (__atomic_compare_exchange_n(bits, &expected, desired, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

} // namespace poisson
