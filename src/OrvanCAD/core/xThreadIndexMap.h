// xThreadIndexMap: hands every worker thread of one parallel operation a dense slot
// index 0, 1, 2 ... in the order of the threads' first requests.
//
// One registry is made per parallel operation and destroyed afterwards. Its capacity is
// the toolkit's default thread count (the processor count, at most 64); loop bodies use
// the slot to address per-thread scratch data (a locator's worker slot, a partial sum)
// and merge partial results with RunLocked, which runs callbacks one at a time. Reset
// starts the numbering again between two loops of one operation.
//
// Indices are not bounded: when more distinct threads than GetNumberOfThreads take part,
// the later ones receive indices at or above it. Storage sized by GetNumberOfThreads must
// therefore treat such an index as "no slot" and use private scratch (as the thread-safe
// cell locator and the signed distance do), never index its slot arrays with it.
//
// Thread safety: GetThreadIndex and RunLocked may be called from any thread. A thread's
// first request registers it under the registry's mutex; later requests are answered
// from a per-thread cache without locking. The registry does not enforce the capacity:
// indices stay below the number of threads that take part. The mutex is recursive, so
// a RunLocked callback may itself ask for its thread's index.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>

class xThreadIndexMap
{
public:
    xThreadIndexMap();
    ~xThreadIndexMap();
    xThreadIndexMap(const xThreadIndexMap &) = delete;
    xThreadIndexMap &operator=(const xThreadIndexMap &) = delete;

    // Number of worker slots: the processor count known to the toolkit, 1 to 64.
    int GetNumberOfThreads() const { return m_capacity; }

    // Forgets every registered thread: the next caller, whichever thread, receives 0.
    // Call only while no loop body uses the registry.
    void Reset();

    // The calling thread's slot index, registered on first use.
    unsigned GetThreadIndex();

    // Runs callback (when set) while holding the registry's mutex. slot is not used; it
    // is kept so that callers pass the index they already hold.
    void RunLocked(unsigned slot, const std::function<void()> &callback);
    void RunLocked(const std::function<void()> &callback) { RunLocked(0, callback); }

    // Number of threads registered so far.
    unsigned GetRegisteredCount();

private:
    std::recursive_mutex m_mutex;
    std::unordered_map<std::thread::id, unsigned> m_slots;
    int m_capacity = 1;
    // Unique per registry and per Reset, so that a reused address or a reset registry
    // never answers from a thread's stale cache.
    std::atomic<uint64_t> m_serial{0};
};
