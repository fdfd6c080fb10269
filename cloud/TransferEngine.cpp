#include "cloud/TransferEngine.h"

#include "cloud/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <pthread.h>
#include <cstdio>
#include <unordered_set>

namespace ruz {

struct TransferEngine::Transfer {
    TransferId id = 0;
    std::unique_ptr<HttpRequest> request;
    Completion completion;
    bool throttled = false;
    bool cancelled = false;
};

namespace {

CURLM *multiOf(void *multi)
{
    return static_cast<CURLM *>(multi);
}

} // namespace

TransferEngine::TransferEngine()
{
    curl_global_init(CURL_GLOBAL_ALL);
    m_multi = curl_multi_init();
    m_transferThread = std::thread([this] { TransferLoop(); });
    m_completionThread = std::thread([this] { CompletionLoop(); });
}

TransferEngine::~TransferEngine()
{
    std::vector<std::unique_ptr<Transfer>> stopped;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        m_running = false;
        for (auto &transfer : m_waiting) {
            transfer->throttled = false; // it never held a slot
            stopped.push_back(std::move(transfer));
        }
        m_waiting.clear();
    }
    for (auto &transfer : stopped)
        transfer->cancelled = true;
    HandToCompletion(stopped);
    curl_multi_wakeup(multiOf(m_multi));
    m_transferThread.join(); // hands every transfer still in the multi handle over, cancelled
    {
        std::lock_guard<std::mutex> lock(m_completionMutex);
        m_networkDone = true;
        m_completionCondition.notify_all();
    }
    m_completionThread.join();
    curl_multi_cleanup(multiOf(m_multi));
}

void TransferEngine::HandToCompletion(std::vector<std::unique_ptr<Transfer>> &transfers)
{
    if (transfers.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        for (const auto &transfer : transfers)
            m_live.erase(transfer->id);
    }
    std::lock_guard<std::mutex> lock(m_completionMutex);
    for (auto &transfer : transfers)
        m_finished.push_back(std::move(transfer));
    transfers.clear();
    m_completionCondition.notify_one();
}

TransferEngine::TransferId TransferEngine::Start(std::unique_ptr<HttpRequest> request, Completion completion,
                                                 Progress progress, bool throttled)
{
    auto transfer = std::make_unique<Transfer>();
    const TransferId id = ++m_lastId;
    transfer->id = id;
    transfer->completion = std::move(completion);
    transfer->throttled = throttled;
    if (progress) {
        std::lock_guard<std::mutex> lock(m_completionMutex);
        m_progressHooks[id] = std::move(progress);
        request->progressHook = [this, id](double total, double current) {
            // Network thread: keep the first sample since the last pass of the completion thread.
            std::lock_guard<std::mutex> lock(m_completionMutex);
            if (m_progress.emplace(id, std::make_pair(total, current)).second)
                m_completionCondition.notify_one();
        };
    }
    transfer->request = std::move(request);

    std::unique_lock<std::mutex> lock(m_clientMutex);
    m_live.insert(id);
    if (!m_running || !transfer->request->EasyHandle()) {
        lock.unlock();
        transfer->cancelled = !m_running;
        std::vector<std::unique_ptr<Transfer>> now;
        now.push_back(std::move(transfer));
        HandToCompletion(now);
        return id;
    }
    if (throttled && m_activeThrottled >= ThrottleLimit) {
        m_waiting.push_back(std::move(transfer));
        return id;
    }
    if (throttled)
        ++m_activeThrottled;
    m_pendingAdd.push_back(std::move(transfer));
    lock.unlock();
    curl_multi_wakeup(multiOf(m_multi));
    return id;
}

bool TransferEngine::Cancel(TransferId id)
{
    std::unique_lock<std::mutex> lock(m_clientMutex);
    if (!m_live.count(id))
        return false;
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [id](const std::unique_ptr<Transfer> &t) { return t->id == id; });
    if (waiting != m_waiting.end()) {
        std::vector<std::unique_ptr<Transfer>> now;
        now.push_back(std::move(*waiting));
        m_waiting.erase(waiting);
        now.back()->cancelled = true;
        now.back()->throttled = false; // it never held a slot
        lock.unlock();
        HandToCompletion(now);
        return true;
    }
    m_pendingCancel.push_back(id);
    lock.unlock();
    curl_multi_wakeup(multiOf(m_multi));
    return true;
}

double TransferEngine::NetworkThreadCpuSeconds()
{
    clockid_t clock;
    timespec spent{};
    if (pthread_getcpuclockid(m_transferThread.native_handle(), &clock) != 0 || clock_gettime(clock, &spent) != 0)
        return 0;
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) * 1e-9;
}

int TransferEngine::Running() const
{
    return m_inMulti.load();
}

bool TransferEngine::IsWaiting(TransferId id) const
{
    std::lock_guard<std::mutex> lock(m_clientMutex);
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [id](const std::unique_ptr<Transfer> &t) { return t->id == id; });
}

void TransferEngine::TransferLoop()
{
    CURLM *multi = multiOf(m_multi);
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> inMulti; // this thread's own
    int throttledInMulti = 0;
    auto removeFromMulti = [&](Transfer &transfer) {
        curl_multi_remove_handle(multi, transfer.request->EasyHandle());
        if (transfer.throttled)
            --throttledInMulti;
    };

    std::vector<std::unique_ptr<Transfer>> done;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> added;
        std::vector<TransferId> cancels;
        bool running;
        {
            std::lock_guard<std::mutex> lock(m_clientMutex);
            added.swap(m_pendingAdd);
            cancels.swap(m_pendingCancel);
            running = m_running;
        }
        for (auto &transfer : added) {
            CURL *easy = transfer->request->EasyHandle();
            curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
            if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
                std::printf("Error adding request to multi: request not inited yet\n");
                transfer->request->SetTransferResult(CURLE_FAILED_INIT);
                done.push_back(std::move(transfer));
                continue;
            }
            if (transfer->throttled && ++throttledInMulti > m_peakThrottled)
                m_peakThrottled = throttledInMulti;
            inMulti.emplace(transfer->id, std::move(transfer));
        }
        for (const TransferId id : cancels) {
            const auto found = inMulti.find(id);
            if (found == inMulti.end())
                continue;
            removeFromMulti(*found->second);
            found->second->cancelled = true;
            done.push_back(std::move(found->second));
            inMulti.erase(found);
        }
        if (!running) {
            for (auto &entry : inMulti) {
                removeFromMulti(*entry.second);
                entry.second->cancelled = true;
                done.push_back(std::move(entry.second));
            }
            inMulti.clear();
            m_inMulti = 0;
            HandToCompletion(done);
            return;
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                std::printf("Error: unknown curl message in curl_multi_info_read: %d\n", static_cast<int>(message->msg));
                continue;
            }
            Transfer *transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char **>(&transfer));
            const CURLcode result = message->data.result;
            if (!transfer)
                continue;
            removeFromMulti(*transfer);
            transfer->request->SetTransferResult(result);
            const auto found = inMulti.find(transfer->id);
            done.push_back(std::move(found->second));
            inMulti.erase(found);
        }
        m_inMulti = static_cast<int>(inMulti.size());
        HandToCompletion(done);
        // Sleeps until a socket is ready, a timer is due or another thread wakes it.
        curl_multi_poll(multi, nullptr, 0, inMulti.empty() ? 500 : 100, nullptr);
    }
}

void TransferEngine::ReleaseThrottleSlot()
{
    std::unique_lock<std::mutex> lock(m_clientMutex);
    m_activeThrottled = std::max(0, m_activeThrottled - 1);
    bool woken = false;
    while (m_running && !m_waiting.empty() && m_activeThrottled < ThrottleLimit) {
        ++m_activeThrottled;
        m_pendingAdd.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
        woken = true;
    }
    lock.unlock();
    if (woken)
        curl_multi_wakeup(multiOf(m_multi));
}

void TransferEngine::CompletionLoop()
{
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> finished;
        std::vector<std::pair<Progress, std::pair<double, double>>> samples;
        {
            std::unique_lock<std::mutex> lock(m_completionMutex);
            m_completionCondition.wait(lock, [this] {
                return !m_finished.empty() || !m_progress.empty() || m_networkDone;
            });
            if (m_finished.empty() && m_progress.empty())
                return;
            finished.swap(m_finished);
            std::unordered_set<TransferId> ending;
            for (const auto &transfer : finished)
                ending.insert(transfer->id);
            for (const auto &sample : m_progress) {
                const auto hook = m_progressHooks.find(sample.first);
                if (hook != m_progressHooks.end())
                    samples.emplace_back(hook->second, sample.second);
            }
            m_progress.clear();
            for (const TransferId id : ending)
                m_progressHooks.erase(id);
        }
        // No lock is held from here: the functions may start or cancel transfers.
        for (const auto &sample : samples)
            sample.first(sample.second.first, sample.second.second);
        for (auto &transfer : finished) {
            if (!transfer->cancelled)
                transfer->request->Finish();
            if (transfer->completion)
                transfer->completion(*transfer->request, transfer->cancelled);
            if (transfer->throttled)
                ReleaseThrottleSlot();
            transfer.reset();
        }
    }
}

} // namespace ruz
