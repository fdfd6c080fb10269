#include "OrvanCAD/core/xThreadIndexMap.h"

#include <vtkMultiThreader.h>

#include <algorithm>
#include <atomic>

namespace {
namespace thread_index_map_detail {

std::atomic<uint64_t> g_nextSerial{1};

struct CachedSlot {
    uint64_t serial = 0;
    unsigned index = 0;
};
thread_local CachedSlot t_cachedSlot;

} // namespace thread_index_map_detail
} // namespace

xThreadIndexMap::xThreadIndexMap()
    : m_capacity(std::clamp(vtkMultiThreader::GetGlobalDefaultNumberOfThreads(), 1, 64)),
      m_serial(thread_index_map_detail::g_nextSerial.fetch_add(1))
{
    m_slots.reserve(static_cast<size_t>(m_capacity));
}

xThreadIndexMap::~xThreadIndexMap()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_slots.clear();
}

void xThreadIndexMap::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_slots.clear();
    m_slots.reserve(static_cast<size_t>(m_capacity));
    m_serial.store(thread_index_map_detail::g_nextSerial.fetch_add(1), std::memory_order_release);
}

unsigned xThreadIndexMap::GetThreadIndex()
{
    using namespace thread_index_map_detail;
    if (t_cachedSlot.serial == m_serial.load(std::memory_order_acquire))
        return t_cachedSlot.index;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_slots.emplace(std::this_thread::get_id(), static_cast<unsigned>(m_slots.size())).first;
    t_cachedSlot = {m_serial.load(std::memory_order_relaxed), it->second};
    return it->second;
}

void xThreadIndexMap::RunLocked(unsigned /*slot*/, const std::function<void()> &callback)
{
    if (!callback)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    callback();
}

unsigned xThreadIndexMap::GetRegisteredCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<unsigned>(m_slots.size());
}
