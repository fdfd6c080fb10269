// histo::histogram: counts float values in bins between fixed, strictly increasing
// breaks. Value v falls into bin i when break[i] <= v < break[i + 1]; the last bin is
// closed (a value at the last break, or above it by at most 1.1920929e-7, belongs to it).
// Values outside the breaks either get bin -1 and are not counted, or raise
// histo::histo_error, as the caller chooses.
//
// Thread safety: none; a built histogram may be read from several threads.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace histo {

class histo_error : public std::exception
{
public:
    explicit histo_error(std::string message) : m_message(std::move(message)) {}
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class histogram
{
public:
    // Throws histo_error for fewer than two breaks, breaks that do not increase strictly,
    // or (unless ignoreOutOfRange) a value outside them.
    histogram(const std::vector<float> &breaks, bool ignoreOutOfRange, const std::vector<float> &values);

    int GetNumberOfBins() const { return static_cast<int>(m_counts.size()); }
    // Values per bin.
    const std::vector<int> &GetCounts() const { return m_counts; }
    // Bin of each value, in the order given; -1 for an ignored value.
    const std::vector<int> &GetBins() const { return m_bins; }
    float GetFirstBreak() const { return m_first; }
    float GetLastBreak() const { return m_last; }

    // The bin of a value; -1 outside the breaks when out-of-range values are ignored.
    int IndexFromValue(float value) const;

private:
    std::vector<float> m_breaks;
    bool m_ignoreOutOfRange = false;
    float m_first = 0, m_last = 0;
    std::vector<int> m_counts;
    std::vector<int> m_bins;
};

} // namespace histo
