#include "OrvanCAD/jawsegmentation/Histogram.h"

#include <cmath>

namespace histo {

namespace {
constexpr float kLastBreakTolerance = 1.1920929e-7f;
}

histogram::histogram(const std::vector<float> &breaks, bool ignoreOutOfRange, const std::vector<float> &values)
    : m_breaks(breaks), m_ignoreOutOfRange(ignoreOutOfRange)
{
    if (breaks.size() < 2)
        throw histo_error("input_breaks need at least two values");
    for (size_t i = 1; i < breaks.size(); ++i)
        if (!(breaks[i] > breaks[i - 1]))
            throw histo_error("input_breaks are not monotocally increasing");
    m_first = breaks.front();
    m_last = breaks.back();
    m_counts.assign(breaks.size() - 1, 0);
    m_bins.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        const int bin = IndexFromValue(values[i]);
        m_bins[i] = bin;
        if (bin >= 0)
            ++m_counts[static_cast<size_t>(bin)];
    }
}

int histogram::IndexFromValue(float value) const
{
    const int bins = static_cast<int>(m_counts.size());
    if (value >= m_last && value - m_last <= kLastBreakTolerance)
        return bins - 1;
    if (!(value >= m_first && value < m_last)) { // also a NaN
        if (m_ignoreOutOfRange)
            return -1;
        throw histo_error(" IndexFromValue: " + std::to_string(value) + " is out of bonds");
    }
    int lo = 0, hi = bins; // value lies in [break[lo], break[hi])
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (value >= m_breaks[static_cast<size_t>(mid)])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

} // namespace histo
