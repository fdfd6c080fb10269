// Sampling of a one-slice image at the x and y of a point: bilinear strictly inside the
// grid, nearest pixel (halves away from zero, clamped) on and beyond its edges or exactly
// on a grid row or column. Integer types truncate the bilinear value toward zero, float
// rounds it, double keeps it. Pure and allocation-free: safe from any number of threads.
#pragma once

#include "OrvanCAD/mesh/xGeometry.h"

#include <vtkType.h>

#include <cmath>
#include <cstdint>

template <typename T>
T SamplePlanarImage(const float point[3], const T *scalars, const double origin[3], const double spacing[3],
                    const int dimensions[3], const vtkIdType increments[3])
{
    const double cx = (point[0] - origin[0]) / spacing[0];
    const double cy = (point[1] - origin[1]) / spacing[1];
    if (0 < cy && cy < dimensions[1] - 1 && 0 < cx && cx < dimensions[0] - 1) {
        const int x0 = static_cast<int>(std::floor(cx)), x1 = static_cast<int>(std::ceil(cx));
        const int y0 = static_cast<int>(std::floor(cy)), y1 = static_cast<int>(std::ceil(cy));
        if (x0 != x1 && y0 != y1) {
            const int ix = static_cast<int>(increments[0]), iy = static_cast<int>(increments[1]);
            auto P = [&](int i, int j) { return static_cast<double>(scalars[i * ix + j * iy]); };
            const double fx = cx - x0, fy = cy - y0;
            const double v =
                (1 - fx) * ((1 - fy) * P(x0, y0) + fy * P(x0, y1)) + fx * ((1 - fy) * P(x1, y0) + fy * P(x1, y1));
            if constexpr (std::is_integral<T>::value)
                return static_cast<T>(static_cast<int>(v));
            else
                return static_cast<T>(v);
        }
    }
    auto nearest = [](double c) { return static_cast<int>(c >= 0 ? c + 0.5 : c - 0.5); };
    const int64_t i = Clamp(nearest(cx), 0, dimensions[0] - 1);
    const int64_t j = Clamp(nearest(cy), 0, dimensions[1] - 1);
    return scalars[i * increments[0] + j * increments[1]];
}

// Runs work.template operator()<T>(scalars) for the image's scalar type; other types
// (bit, id type, string, long long) select nothing and answer false.
template <class Work> bool DispatchPlanarScalarType(int scalarType, void *scalars, Work &&work)
{
    switch (scalarType) {
    case VTK_CHAR:
        work(static_cast<const char *>(scalars));
        return true;
    case VTK_SIGNED_CHAR:
        work(static_cast<const signed char *>(scalars));
        return true;
    case VTK_UNSIGNED_CHAR:
        work(static_cast<const unsigned char *>(scalars));
        return true;
    case VTK_SHORT:
        work(static_cast<const short *>(scalars));
        return true;
    case VTK_UNSIGNED_SHORT:
        work(static_cast<const unsigned short *>(scalars));
        return true;
    case VTK_INT:
        work(static_cast<const int *>(scalars));
        return true;
    case VTK_UNSIGNED_INT:
        work(static_cast<const unsigned int *>(scalars));
        return true;
    case VTK_LONG:
        work(static_cast<const long *>(scalars));
        return true;
    case VTK_UNSIGNED_LONG:
        work(static_cast<const unsigned long *>(scalars));
        return true;
    case VTK_FLOAT:
        work(static_cast<const float *>(scalars));
        return true;
    case VTK_DOUBLE:
        work(static_cast<const double *>(scalars));
        return true;
    default:
        return false;
    }
}
