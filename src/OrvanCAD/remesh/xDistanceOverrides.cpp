// The two process-wide distance hooks and the adapter that feeds the processor engine.
#include "OrvanCAD/remesh/xVolumeRemesh.h"

#include "OrvanCAD/core/CUDAStatus.h"

#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkTriangle.h>

#include <cmath>

namespace xVolumeLibrary {
namespace {

float HalfCrossLength(const float u[3], const float w[3])
{
    const float c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    return 0.5f * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// Area of the triangle (x, b, c) from the edge c -> b and the vector c -> x, in float.
float SubArea(const float b[3], const float c[3], const float x[3])
{
    const float u[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
    const float w[3] = {x[0] - c[0], x[1] - c[1], x[2] - c[2]};
    return HalfCrossLength(u, w);
}

} // namespace

DistanceOverride &GPUDistanceOverride()
{
    static DistanceOverride hook;
    return hook;
}

TriangleDistanceOverride &CPUDistanceOverride()
{
    static TriangleDistanceOverride hook;
    return hook;
}

void InstallDistanceMapOverrides(const DistanceOverride &function)
{
    if (!function) {
        // An empty function would fail on its first call: it clears instead.
        ClearDistanceMapOverrides();
        return;
    }
    if (CUDA::IsValid()) {
        GPUDistanceOverride() = function;
        return;
    }
    CPUDistanceOverride() = [function](vtkTriangle *triangle, double *closest, double distance) {
        float v[3][3];
        for (int i = 0; i < 3; ++i) {
            double p[3];
            triangle->GetPoints()->GetPoint(i, p);
            for (int c = 0; c < 3; ++c)
                v[i][c] = static_cast<float>(p[c]);
        }
        const float x[3] = {static_cast<float>(closest[0]), static_cast<float>(closest[1]),
                            static_cast<float>(closest[2])};
        const float a0 = SubArea(v[1], v[2], x), a1 = SubArea(v[2], v[0], x), a2 = SubArea(v[0], v[1], x);
        float weight = 0.0f; // the processor engine keeps no weights
        return function(a0, a1, a2, (a1 + a0) + a2, triangle->GetPointIds()->GetPointer(0), distance, weight);
    };
}

void ClearDistanceMapOverrides()
{
    CPUDistanceOverride() = nullptr;
    GPUDistanceOverride() = nullptr;
}

} // namespace xVolumeLibrary
