#include "OrvanCAD/jawregistration/ProfileFilters.h"

#include <algorithm>
#include <deque>

namespace {
namespace profile_filters_detail {

bool WindowFits(size_t length, int window)
{
    return window > 0 && static_cast<size_t>(window) <= length;
}

template <typename T> void SlidingMax(const std::vector<T> &input, std::vector<T> &output, int window)
{
    const size_t n = input.size(), w = static_cast<size_t>(window);
    if (!WindowFits(n, window) || output.size() != n)
        return;
    const size_t half = (w + 1) / 2; // ceil(w / 2)
    std::deque<size_t> q;
    auto push = [&](size_t i) {
        while (!q.empty() && input[q.back()] < input[i])
            q.pop_back();
        q.push_back(i);
    };
    for (size_t i = 0; i < w; ++i)
        push(i);
    for (size_t i = w; i < n; ++i) {
        output[i - half] = input[q.front()];
        while (!q.empty() && input[q.back()] < input[i])
            q.pop_back();
        while (!q.empty() && q.front() + w <= i)
            q.pop_front();
        q.push_back(i);
    }
    output[n - half] = input[q.front()];
}

} // namespace profile_filters_detail
} // namespace

using namespace profile_filters_detail;

void MovingAverage(const std::vector<float> &input, std::vector<float> &output, int window)
{
    const size_t n = input.size();
    if (!WindowFits(n, window) || output.size() != n)
        return;
    const size_t half = static_cast<size_t>(window) / 2;
    for (size_t j = 0; j + half < n - half; ++j) {
        float sum = 0;
        for (size_t k = j; k <= j + 2 * half; ++k)
            sum += input[k];
        output[j + half] = sum / static_cast<float>(window);
    }
}

void SlidingMaximum(const std::vector<float> &input, std::vector<float> &output, int window)
{
    SlidingMax(input, output, window);
}

void SlidingMaximumBytes(const std::vector<unsigned char> &input, std::vector<unsigned char> &output, int window)
{
    SlidingMax(input, output, window);
}

void SlidingMinimum(const std::vector<float> &input, std::vector<float> &output, int window)
{
    if (!WindowFits(input.size(), window) || output.size() != input.size())
        return;
    std::vector<float> negated(input.size()), result(input.size());
    std::transform(input.begin(), input.end(), negated.begin(), [](float v) { return -v; });
    std::transform(output.begin(), output.end(), result.begin(), [](float v) { return -v; });
    SlidingMax(negated, result, window);
    std::transform(result.begin(), result.end(), output.begin(), [](float v) { return -v; });
}

void ReconstructByErosion(std::vector<float> &U, const std::vector<float> &R)
{
    const size_t n = U.size();
    if (n != R.size() || n < 2)
        return;
    for (size_t i = 1; i < n; ++i)
        U[i] = std::max(std::min(U[i], U[i - 1]), R[i]);
    std::deque<size_t> queue;
    for (size_t i = n - 1; i-- > 1;) {
        U[i] = std::max(std::min(U[i], U[i + 1]), R[i]);
        if ((U[i] < U[i + 1] && U[i + 1] > R[i + 1]) || (U[i] < U[i - 1] && U[i - 1] > R[i - 1]))
            queue.push_back(i);
    }
    while (!queue.empty()) {
        const size_t p = queue.front();
        queue.pop_front();
        if (p + 1 < n && U[p] < U[p + 1] && U[p + 1] != R[p + 1]) {
            U[p + 1] = std::max(U[p], R[p + 1]);
            queue.push_back(p + 1);
        }
        if (p > 0 && U[p] < U[p - 1] && U[p - 1] != R[p - 1]) {
            U[p - 1] = std::max(U[p], R[p - 1]);
            queue.push_back(p - 1);
        }
    }
}
