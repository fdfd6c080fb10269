#include "poisson/base/PoissonParallel.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace poisson {

int TeamSize(int threadCount)
{
    return std::max(threadCount, 1);
}

int TeamFor(int threadCount, int64_t count, int64_t minItemsPerThread)
{
    const int64_t blocks = count / std::max<int64_t>(minItemsPerThread, 1);
    return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(TeamSize(threadCount), blocks)));
}

int ProcessorCount()
{
    return std::max(omp_get_num_procs(), 1);
}

void BlockOf(int64_t count, int team, int thread, int64_t &begin, int64_t &end)
{
    const int64_t base = count / team;
    const int64_t rest = count % team;
    begin = thread * base + std::min<int64_t>(thread, rest);
    end = begin + base + (thread < rest ? 1 : 0);
}

void ParallelBlocks(int threadCount, int64_t count, const std::function<void(int, int64_t, int64_t)> &body,
                    int64_t serialBelow)
{
    if (count <= 0)
        return;
    const int teamSize = TeamFor(threadCount, count);
    if (teamSize == 1 || count < serialBelow) {
        body(0, 0, count);
        return;
    }
    ParallelTeam(teamSize, [&](int thread, int team) {
        int64_t begin = 0;
        int64_t end = 0;
        BlockOf(count, team, thread, begin, end);
        if (begin < end)
            body(thread, begin, end);
    });
}

void ParallelTeam(int threadCount, const std::function<void(int thread, int team)> &body)
{
    const int team = TeamSize(threadCount);
    if (team == 1) {
        body(0, 1);
        return;
    }
    std::exception_ptr first;
    std::mutex firstLock;
#pragma omp parallel num_threads(team)
    {
        try {
            body(omp_get_thread_num(), omp_get_num_threads());
        } catch (...) {
            std::lock_guard<std::mutex> guard(firstLock);
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TeamBarrier()
{
#pragma omp barrier
}

} // namespace poisson
