#include "poisson/base/PoissonDiagnostics.h"

namespace poisson {

void PoissonDiagnostics::SetCallback(Callback callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_callback = std::move(callback);
}

bool PoissonDiagnostics::HasCallback() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<bool>(m_callback);
}

void PoissonDiagnostics::Warn(const std::string &kind, long long count)
{
    if (count <= 0)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_counts.find(kind);
    if (found == m_counts.end()) {
        m_order.push_back(kind);
        m_counts.emplace(kind, count);
    } else {
        found->second += count;
    }
}

void PoissonDiagnostics::Line(const std::string &text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_callback)
        m_callback(text);
}

void PoissonDiagnostics::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_callback)
        for (const std::string &kind : m_order)
            m_callback("[WARNING] " + kind + ": " + std::to_string(m_counts[kind]));
    m_order.clear();
    m_counts.clear();
}

long long PoissonDiagnostics::CountOf(const std::string &kind) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_counts.find(kind);
    return found == m_counts.end() ? 0 : found->second;
}

} // namespace poisson
