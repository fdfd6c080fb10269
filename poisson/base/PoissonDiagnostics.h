// PoissonDiagnostics: where one reconstruction reports what it noticed. Warnings are
// counted per kind and handed to the callback once per kind, with their count, when the
// run flushes them; informational lines (the solver's per-depth lines) are handed on at
// once. Without a callback nothing is reported.
//
// Thread safety: Warn and Line may be called from any thread; one member mutex guards
// the counts and serialises calls of the callback.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace poisson {

class PoissonDiagnostics
{
public:
    using Callback = std::function<void(const std::string &line)>;

    void SetCallback(Callback callback);
    bool HasCallback() const;

    // Counts one or more occurrences of a warning kind (its text without the count).
    void Warn(const std::string &kind, long long count = 1);
    // Hands a line to the callback at once.
    void Line(const std::string &text);
    // Reports every counted kind once, as "[WARNING] <kind>: <count>", in the order the
    // kinds first occurred, and forgets the counts.
    void Flush();

    long long CountOf(const std::string &kind) const;

private:
    mutable std::mutex m_lock;
    Callback m_callback;
    std::vector<std::string> m_order;
    std::map<std::string, long long> m_counts;
};

} // namespace poisson
