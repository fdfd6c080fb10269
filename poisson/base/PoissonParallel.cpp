#include "poisson/base/PoissonParallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

namespace poisson {

int TeamSize(int threadCount)
{
    return std::max(threadCount, 1);
}

int ProcessorCount()
{
    return std::max(omp_get_num_procs(), 1);
}

namespace {

void BlockOf(int64_t count, int team, int thread, int64_t &begin, int64_t &end)
{
    const int64_t base = count / team;
    const int64_t rest = count % team;
    begin = thread * base + std::min<int64_t>(thread, rest);
    end = begin + base + (thread < rest ? 1 : 0);
}

} // namespace

void ParallelBlocks(int threadCount, int64_t count, const std::function<void(int, int64_t, int64_t)> &body,
                    int64_t serialBelow)
{
    if (count <= 0)
        return;
    const int team = TeamSize(threadCount);
    if (team == 1 || count < serialBelow) {
        body(0, 0, count);
        return;
    }
    std::exception_ptr first;
    std::mutex firstLock;
#pragma omp parallel num_threads(team)
    {
        const int thread = omp_get_thread_num();
        const int started = omp_get_num_threads();
        int64_t begin = 0;
        int64_t end = 0;
        BlockOf(count, started, thread, begin, end);
        try {
            if (begin < end)
                body(thread, begin, end);
        } catch (...) {
            std::lock_guard<std::mutex> guard(firstLock);
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void AtomicAddFloat(float *target, float v)
{
    static_assert(sizeof(float) == sizeof(uint32_t), "32-bit float");
    uint32_t *bits = reinterpret_cast<uint32_t *>(target);
    uint32_t expected = __atomic_load_n(bits, __ATOMIC_RELAXED);
    for (;;) {
        float current;
        std::memcpy(&current, &expected, sizeof current);
        const float sum = current + v;
        uint32_t desired;
        std::memcpy(&desired, &sum, sizeof desired);
        if (__atomic_compare_exchange_n(bits, &expected, desired, true, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
            return;
    }
}

} // namespace poisson
