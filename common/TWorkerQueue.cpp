#include "common/TWorkerQueue.h"

#include <chrono>

TWorkerQueue::TWorkerQueue() : m_worker(&TWorkerQueue::Run, this)
{}

TWorkerQueue::~TWorkerQueue()
{
    m_running = false;
    m_worker.join();
}

void TWorkerQueue::Post(Function task, Function completion)
{
    std::lock_guard<std::mutex> lock(m_guard);
    m_pending.emplace_back(std::move(task), std::move(completion));
}

bool TWorkerQueue::TakeFront(std::pair<Function, Function> &pair)
{
    std::lock_guard<std::mutex> lock(m_guard);
    if (m_pending.empty())
        return false;
    pair = std::move(m_pending.front());
    m_pending.pop_front();
    return true;
}

void TWorkerQueue::Run() noexcept
{
    std::pair<Function, Function> pair;
    while (m_running.load()) {
        if (!TakeFront(pair)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        pair.first();
        pair.second();
    }
    while (TakeFront(pair)) {
        pair.first();
        pair.second();
    }
}
