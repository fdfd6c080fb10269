#include "OrvanView/volume/SculptMask.h"

#include <algorithm>
#include <cstddef>

void MarkSculptRay(std::atomic<uint8_t> *mask, const int dims[3], const double s[3], int footprint, const double d[3],
                   int axis, double axisComponent)
{
    if (axisComponent <= 1e-6 || d[axis] == 0.0)
        return;
    // The two other axes: (y, z) for x, (x, z) for y, (y, x) for z.
    const int b = axis == 0 ? 1 : (axis == 1 ? 0 : 1);
    const int e = axis == 0 ? 2 : (axis == 1 ? 2 : 0);
    const std::size_t stride[3] = {1, std::size_t(dims[0]), std::size_t(dims[0]) * std::size_t(dims[1])};
    const int extent = footprint == 1 ? 1 : (footprint == 2 ? 2 : footprint);
    for (int a = 0; a < dims[axis]; ++a) {
        const int vb = int(s[b] + (d[b] / d[axis]) * (a - s[axis]));
        const int ve = int(s[e] + (d[e] / d[axis]) * (a - s[axis]));
        if (vb < 0 || ve < 0 || vb >= dims[b] || ve >= dims[e])
            continue;
        const std::size_t base = std::size_t(a) * stride[axis];
        auto mark = [&](int ib, int ie) {
            if (ib < dims[b] && ie < dims[e])
                mask[base + std::size_t(ib) * stride[b] + std::size_t(ie) * stride[e]].store(1,
                                                                                             std::memory_order_relaxed);
        };
        if (footprint == 1) {
            mark(vb, ve);
            mark(vb + 1, ve);
            mark(vb, ve + 1);
            continue;
        }
        if (footprint <= 0) {
            mark(vb, ve);
            continue;
        }
        for (int ib = vb; ib <= vb + extent; ++ib)
            for (int ie = ve; ie <= ve + extent; ++ie)
                mark(ib, ie);
    }
}
