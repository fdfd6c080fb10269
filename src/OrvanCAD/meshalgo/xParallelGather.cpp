#include "OrvanCAD/meshalgo/xParallelGather.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {
namespace parallel_gather_detail {

template <class Body> void ForEach(int32_t n, Body body)
{
    if (n <= 0)
        return;
    tbb::parallel_for(tbb::blocked_range<int32_t>(0, n, 1), [&](const tbb::blocked_range<int32_t> &r) {
        for (int32_t i = r.begin(); i < r.end(); ++i)
            body(i);
    });
}

} // namespace parallel_gather_detail
} // namespace

using namespace parallel_gather_detail;

void ParallelGatherCells(vtkIdType *output, const vtkIdType *source, const int32_t *index, int32_t n)
{
    ForEach(n, [&](int32_t i) { std::memcpy(output + 3 * static_cast<int64_t>(i), source + 3 * static_cast<int64_t>(index[i]), 3 * sizeof(vtkIdType)); });
}

void ParallelGatherCellsRemapped(vtkIdType *output, const vtkIdType *source, const int32_t *index,
                                 const int32_t *map, int32_t n)
{
    ForEach(n, [&](int32_t i) {
        const vtkIdType *from = source + 3 * static_cast<int64_t>(index[i]);
        vtkIdType *to = output + 3 * static_cast<int64_t>(i);
        for (int k = 0; k < 3; ++k)
            to[k] = static_cast<vtkIdType>(map[from[k]]);
    });
}

void ParallelGatherPoints(float *output, const float *source, const int32_t *index, int32_t n)
{
    ForEach(n, [&](int32_t i) {
        std::memcpy(output + 3 * static_cast<int64_t>(i), source + 3 * static_cast<int64_t>(index[i]), 3 * sizeof(float));
    });
}

void ParallelReplaceCellPoint(vtkIdType *cells, const xCellPointReplacement *triples, int32_t n, int32_t offset)
{
    if (n <= 0)
        return;
    // Order the triples by cell, keeping their own order within a cell.
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    tbb::parallel_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return triples[a].Cell != triples[b].Cell ? triples[a].Cell < triples[b].Cell : a < b;
    });
    // The iteration at the start of a cell's run handles the whole run.
    ForEach(n, [&](int32_t i) {
        const int32_t cell = triples[order[static_cast<std::size_t>(i)]].Cell;
        if (i > 0 && triples[order[static_cast<std::size_t>(i - 1)]].Cell == cell)
            return;
        vtkIdType *ids = cells + 3 * static_cast<int64_t>(cell);
        for (int32_t j = i; j < n && triples[order[static_cast<std::size_t>(j)]].Cell == cell; ++j) {
            const xCellPointReplacement &r = triples[order[static_cast<std::size_t>(j)]];
            for (int k = 0; k < 3; ++k)
                if (ids[k] == static_cast<vtkIdType>(r.OldPoint)) {
                    ids[k] = static_cast<vtkIdType>(static_cast<int32_t>(static_cast<uint32_t>(r.NewPoint) + static_cast<uint32_t>(offset)));
                    break;
                }
        }
    });
}
