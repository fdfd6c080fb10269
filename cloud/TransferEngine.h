// ruz::TransferEngine: runs prepared HTTP requests of the cloud client on two threads of
// its own. The network thread drives every transfer through one libcurl multi handle; the
// completion thread finishes each transfer (HttpRequest::Finish), reports progress and
// calls the completion functions. At most ThrottleLimit throttled transfers (file
// transfers) run at once; further ones wait, first in first out, and start on the
// completion thread as running ones end.
//
// Progress is coalesced: between two passes of the completion thread only the first sample
// of each transfer is kept. A cancelled transfer leaves the multi handle at once and
// completes with its request unfinished (done false); progress and completion functions
// are never called under the engine's locks, so they may start or cancel transfers.
//
// Thread-safety: Start, Cancel and Running may be called from any thread, also from
// inside progress and completion functions. The destructor cancels what is still running
// or waiting (each completes, cancelled) and joins both threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ruz {

class HttpRequest;

class TransferEngine
{
public:
    using TransferId = std::int64_t;
    // Called once on the completion thread. cancelled: the transfer was stopped and the
    // request was not finished. Otherwise Finish has run on the request.
    using Completion = std::function<void(HttpRequest &request, bool cancelled)>;
    using Progress = std::function<void(double total, double current)>;

    static constexpr int ThrottleLimit = 3;

    TransferEngine();
    ~TransferEngine();
    TransferEngine(const TransferEngine &) = delete;
    TransferEngine &operator=(const TransferEngine &) = delete;

    // Takes a prepared request (Prepare, PrepareFileDownload or PrepareResumedDownload has
    // returned true). A request without an easy handle completes at once, not finished.
    // progress receives the figures of the request's transfer mode.
    TransferId Start(std::unique_ptr<HttpRequest> request, Completion completion, Progress progress = nullptr,
                     bool throttled = false);
    // Stops a running or waiting transfer; false when it has already ended.
    bool Cancel(TransferId id);
    // Transfers in the multi handle now.
    int Running() const;
    // True while a throttled transfer waits for a slot.
    bool IsWaiting(TransferId id) const;
    // The most throttled transfers seen in the multi handle at once (for tests and logs).
    int PeakThrottled() const { return m_peakThrottled.load(); }
    // Processor time the network thread has used so far, in seconds.
    double NetworkThreadCpuSeconds();

private:
    struct Transfer;

    void TransferLoop();
    void CompletionLoop();
    void HandToCompletion(std::vector<std::unique_ptr<Transfer>> &transfers);
    void ReleaseThrottleSlot();

    std::atomic<bool> m_running{true};
    std::atomic<TransferId> m_lastId{0};
    std::atomic<int> m_peakThrottled{0};
    void *m_multi = nullptr;

    // Guards the lists through which other threads hand work to the network thread, which
    // alone touches the multi handle (curl_multi_wakeup is safe from any thread).
    mutable std::mutex m_clientMutex;
    std::unordered_set<TransferId> m_live; // started, not yet handed to the completion thread
    std::vector<std::unique_ptr<Transfer>> m_pendingAdd;
    std::vector<TransferId> m_pendingCancel;
    std::deque<std::unique_ptr<Transfer>> m_waiting;
    int m_activeThrottled = 0;
    std::atomic<int> m_inMulti{0};

    // Guards what the completion thread takes over.
    std::mutex m_completionMutex;
    std::condition_variable m_completionCondition;
    std::vector<std::unique_ptr<Transfer>> m_finished;
    std::unordered_map<TransferId, std::pair<double, double>> m_progress; // id -> (total, current)
    std::unordered_map<TransferId, Progress> m_progressHooks;
    bool m_networkDone = false;

    std::thread m_transferThread;
    std::thread m_completionThread;
};

} // namespace ruz
