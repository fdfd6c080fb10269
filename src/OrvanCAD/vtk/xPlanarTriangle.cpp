#include "OrvanCAD/vtk/xPlanarTriangle.h"

namespace {
namespace planar_triangle_detail {

// Sign of the edge from e to f when the point lies on its line.
int EdgeSign(const double e[2], const double f[2])
{
    if (e[1] < f[1])
        return 1;
    if (e[1] > f[1])
        return -1;
    if (f[0] < e[0])
        return 1;
    if (f[0] > e[0])
        return -1;
    return 0;
}

int AreaSign(double s, const double e[2], const double f[2])
{
    if (s > 0)
        return 1;
    if (s < 0)
        return -1;
    return EdgeSign(e, f);
}

} // namespace planar_triangle_detail
} // namespace

bool PointInTriangle2D(const double p[2], const double c0[2], const double c1[2], const double c2[2], double &w0,
                       double &w1, double &w2)
{
    using namespace planar_triangle_detail;
    auto cross = [&](const double a[2], const double b[2]) {
        return (a[0] - p[0]) * (b[1] - p[1]) - (a[1] - p[1]) * (b[0] - p[0]);
    };
    const double s0 = cross(c2, c1), s1 = cross(c0, c2), s2 = cross(c1, c0);
    const int g0 = AreaSign(s0, c1, c2), g1 = AreaSign(s1, c2, c0), g2 = AreaSign(s2, c0, c1);
    if (g0 == 0 || g1 != g0 || g2 != g0)
        return false;
    const double s = s0 + s1 + s2;
    w0 = s0 / s;
    w1 = s1 / s;
    w2 = s2 / s;
    return true;
}
