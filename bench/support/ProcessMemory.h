// The process's memory as the kernel counts it, for benchmarks that report peak memory:
// a field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), and the reset of the
// peak-RSS mark so that a later "VmHWM" covers only what ran since.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench_memory {

inline long StatusKilobytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

inline void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench_memory
