// TWorkerQueue: runs (task, completion) pairs one at a time, in posting order, on a worker
// thread the queue owns. Both functions of a pair run on the worker thread, the completion
// directly after its task. An idle worker polls every 200 ms. Destruction lets the worker run
// every pair still queued, then joins it.
//
// Thread-safety: Post may be called from any thread and never waits for the worker; the
// guard is held only to move a pair in or out of the queue. Destroying the queue from one of
// its own tasks is a programming error (the join throws std::system_error). An exception that
// escapes a task or completion (an empty function included) ends the program.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class TWorkerQueue
{
public:
    using Function = std::function<void()>;

    TWorkerQueue();
    ~TWorkerQueue();
    TWorkerQueue(const TWorkerQueue &) = delete;
    TWorkerQueue &operator=(const TWorkerQueue &) = delete;

    void Post(Function task, Function completion);

private:
    void Run() noexcept;
    bool TakeFront(std::pair<Function, Function> &pair);

    std::deque<std::pair<Function, Function>> m_pending;
    std::mutex m_guard;
    std::atomic<bool> m_running{true};
    std::thread m_worker; // last: started once everything above exists
};
