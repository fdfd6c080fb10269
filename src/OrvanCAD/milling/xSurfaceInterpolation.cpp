#include "OrvanCAD/milling/xSurfaceInterpolation.h"

#include <cmath>

xFlatSurfaceInterpolation::xFlatSurfaceInterpolation(const float *t, long long i, long long, const float *s,
                                                     long long j, long long, const float direction[3])
    : xInterpolation(t + 3 * i, s + 3 * j, direction)
{}

void xFlatSurfaceInterpolation::Shape(float t)
{
    for (int k = 0; k < 3; ++k) {
        WorkAlong[k] *= t;
        WorkAcross[k] *= t;
    }
}

void xMillingToolInterpolation::Shape(float t)
{
    const float along = std::sqrt(Along[0] * Along[0] + Along[1] * Along[1] + Along[2] * Along[2]);
    if (along < 1.1920929e-7f) {
        xFlatSurfaceInterpolation::Shape(t);
        return;
    }
    const float angle = t * 1.57079632679489662f;
    const float across = 1.0f - std::cos(angle), up = std::sin(angle);
    for (int k = 0; k < 3; ++k) {
        WorkAlong[k] *= up;
        WorkAcross[k] *= across;
    }
}

void xCountStripElements(long long &pointTotal, long long &triangleTotal, bool skipFirst, long long n)
{
    for (long long k = 1; k <= n; ++k) {
        const bool second = skipFirst ? k != 1 : k != n;
        const long long triangles = second ? 2 : 1;
        triangleTotal += triangles;
        pointTotal += 3 * triangles;
    }
}
