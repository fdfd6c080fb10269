// Parallel reductions whose results do not depend on the thread count or back end.
//
// ParallelArgMin / ParallelArgMax: chunks of n / p + 1 items (p the capacity of an
// xThreadIndexMap made for the call) scan in index order and keep a strictly better
// value; chunk results merge under xThreadIndexMap::RunLocked, where an equal value
// with a lower index also wins, so the answer is always the lowest index among the
// best values, exactly as a sequential scan gives it.
//
// BlockedSum: fixed blocks of 4096 items (independent of the thread count) are summed
// in parallel, then the block sums are added in block order on the calling thread, so
// floating-point sums are identical across runs, thread counts and SMP back ends.
#pragma once

#include "OrvanCAD/core/xThreadIndexMap.h"

#include <vtkSMPTools.h>
#include <vtkType.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace parallel_reduce {

struct ArgBest {
    float Value;
    vtkIdType Index = -1;
};

// value(i) -> float; skip items by returning NaN (never better).
template <class ValueFn> ArgBest ParallelArgMin(vtkIdType n, const ValueFn &value)
{
    ArgBest best{std::numeric_limits<float>::max(), -1};
    if (n <= 0)
        return best;
    xThreadIndexMap map;
    const vtkIdType grain = std::max<vtkIdType>(1, n / map.GetNumberOfThreads() + 1);
    vtkSMPTools::For(0, n, grain, [&](vtkIdType begin, vtkIdType end) {
        ArgBest local{std::numeric_limits<float>::max(), -1};
        for (vtkIdType i = begin; i < end; ++i) {
            const float v = value(i);
            if (v < local.Value) {
                local.Value = v;
                local.Index = i;
            }
        }
        if (local.Index < 0)
            return;
        map.RunLocked(map.GetThreadIndex(), [&] {
            if (local.Value < best.Value || (local.Value == best.Value && (best.Index < 0 || local.Index < best.Index)))
                best = local;
        });
    });
    return best;
}

template <class ValueFn> ArgBest ParallelArgMax(vtkIdType n, const ValueFn &value)
{
    ArgBest r = ParallelArgMin(n, [&](vtkIdType i) { return -value(i); });
    r.Value = -r.Value;
    return r;
}

// blockFn(begin, end) -> R; combine(R&, const R&) adds a block result.
template <class R, class BlockFn, class Combine>
R BlockedSum(vtkIdType n, R zero, const BlockFn &blockFn, const Combine &combine)
{
    R total = zero;
    if (n <= 0)
        return total;
    constexpr vtkIdType block = 4096;
    const vtkIdType blocks = (n + block - 1) / block;
    std::vector<R> partial(static_cast<size_t>(blocks), zero);
    vtkSMPTools::For(0, blocks, [&](vtkIdType b0, vtkIdType b1) {
        for (vtkIdType b = b0; b < b1; ++b)
            partial[static_cast<size_t>(b)] = blockFn(b * block, std::min(n, (b + 1) * block));
    });
    for (const R &p : partial)
        combine(total, p);
    return total;
}

} // namespace parallel_reduce
