#include "OrvanView/volume/SculptMask.h"

#include <algorithm>
#include <cstddef>

namespace {
namespace sculpt_mask_detail {

// The geometry one ray walk needs: the two other axes, the strides and the footprint.
struct RayFrame {
    RayFrame(const int dims[3], int footprint, int axis)
        : dims(dims), footprint(footprint), axis(axis), b(axis == 0 ? 1 : (axis == 1 ? 0 : 1)),
          e(axis == 0 ? 2 : (axis == 1 ? 2 : 0)), stride{1, std::size_t(dims[0]),
                                                         std::size_t(dims[0]) * std::size_t(dims[1])}
    {}
    // The voxel of the ray in slice a and its thickened neighbours.
    void Mark(std::atomic<uint8_t> *mask, const double s[3], const double d[3], int a) const
    {
        // The two other axes: (y, z) for x, (x, z) for y, (y, x) for z.
        const int vb = int(s[b] + (d[b] / d[axis]) * (a - s[axis]));
        const int ve = int(s[e] + (d[e] / d[axis]) * (a - s[axis]));
        if (vb < 0 || ve < 0 || vb >= dims[b] || ve >= dims[e])
            return;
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
            return;
        }
        if (footprint <= 0) {
            mark(vb, ve);
            return;
        }
        for (int ib = vb; ib <= vb + footprint; ++ib)
            for (int ie = ve; ie <= ve + footprint; ++ie)
                mark(ib, ie);
    }

    const int *dims;
    int footprint, axis, b, e;
    std::size_t stride[3];
};

} // namespace sculpt_mask_detail
} // namespace

void MarkSculptRay(std::atomic<uint8_t> *mask, const int dims[3], const double s[3], int footprint, const double d[3],
                   int axis, double axisComponent)
{
    if (axisComponent <= 1e-6 || d[axis] == 0.0)
        return;
    const sculpt_mask_detail::RayFrame frame(dims, footprint, axis);
    for (int a = 0; a < dims[axis]; ++a)
        frame.Mark(mask, s, d, a);
}

void MarkSculptRaysInSlices(std::atomic<uint8_t> *mask, const int dims[3], const double *starts, std::size_t count,
                            int footprint, const double d[3], int axis, double axisComponent, int firstSlice,
                            int lastSlice)
{
    if (axisComponent <= 1e-6 || d[axis] == 0.0)
        return;
    const sculpt_mask_detail::RayFrame frame(dims, footprint, axis);
    for (int a = std::max(0, firstSlice); a < std::min(lastSlice, dims[axis]); ++a)
        for (std::size_t i = 0; i < count; ++i)
            frame.Mark(mask, starts + 3 * i, d, a);
}

std::vector<std::size_t> AxisRayFootprint(const int dims[3], const double *starts, std::size_t count, int footprint,
                                          int axis)
{
    const sculpt_mask_detail::RayFrame frame(dims, footprint, axis);
    const int nb = dims[frame.b], ne = dims[frame.e];
    std::vector<uint8_t> plane(std::size_t(nb) * std::size_t(ne), 0);
    const auto mark = [&](int ib, int ie) {
        if (ib < nb && ie < ne)
            plane[std::size_t(ib) * std::size_t(ne) + std::size_t(ie)] = 1;
    };
    for (std::size_t i = 0; i < count; ++i) {
        // As MarkSculptRay finds the voxel when the ray has no other component.
        const double *s = starts + 3 * i;
        const double sb = std::clamp(s[frame.b], -1.0, double(nb)), se = std::clamp(s[frame.e], -1.0, double(ne));
        const int vb = int(sb), ve = int(se);
        if (vb < 0 || ve < 0 || vb >= nb || ve >= ne)
            continue;
        if (footprint == 1) {
            mark(vb, ve);
            mark(vb + 1, ve);
            mark(vb, ve + 1);
        } else if (footprint <= 0) {
            mark(vb, ve);
        } else {
            for (int ib = vb; ib <= vb + footprint; ++ib)
                for (int ie = ve; ie <= ve + footprint; ++ie)
                    mark(ib, ie);
        }
    }
    std::vector<std::size_t> offsets;
    for (int ib = 0; ib < nb; ++ib)
        for (int ie = 0; ie < ne; ++ie)
            if (plane[std::size_t(ib) * std::size_t(ne) + std::size_t(ie)])
                offsets.push_back(std::size_t(ib) * frame.stride[frame.b] + std::size_t(ie) * frame.stride[frame.e]);
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}

void MarkFootprintInSlices(std::atomic<uint8_t> *mask, const int dims[3], const std::vector<std::size_t> &offsets,
                           int axis, int firstSlice, int lastSlice)
{
    const std::size_t stride[3] = {1, std::size_t(dims[0]), std::size_t(dims[0]) * std::size_t(dims[1])};
    for (int a = std::max(0, firstSlice); a < std::min(lastSlice, dims[axis]); ++a) {
        std::atomic<uint8_t> *slice = mask + std::size_t(a) * stride[axis];
        for (std::size_t offset : offsets)
            slice[offset].store(1, std::memory_order_relaxed);
    }
}
