// Oriented sample sets of the reconstruction benchmarks: deterministic point clouds on
// analytic surfaces with their exact normals.
#pragma once

#include "poisson/system/OrientedPoints.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace poisson_bench {

// n points on the sphere of radius r around c, spread by a Fibonacci lattice.
inline std::vector<poisson::OrientedPoint3D> SpherePoints(int64_t n, double r = 1.0, const double c[3] = nullptr)
{
    std::vector<poisson::OrientedPoint3D> points(static_cast<size_t>(n));
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int64_t i = 0; i < n; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / n;
        const double radius = std::sqrt(1.0 - z * z);
        const double phi = golden * i;
        const double nrm[3] = {radius * std::cos(phi), radius * std::sin(phi), z};
        for (int a = 0; a < 3; ++a) {
            points[i].n[a] = static_cast<float>(nrm[a]);
            points[i].p[a] = static_cast<float>((c ? c[a] : 0.0) + r * nrm[a]);
        }
    }
    return points;
}

// n points on the torus of radii R (centre circle) and r (tube) around the z axis.
inline std::vector<poisson::OrientedPoint3D> TorusPoints(int64_t n, double R = 1.0, double r = 0.35)
{
    std::vector<poisson::OrientedPoint3D> points(static_cast<size_t>(n));
    const int64_t ring = static_cast<int64_t>(std::sqrt(n * R / r));
    const int64_t tube = n / ring;
    int64_t k = 0;
    for (int64_t i = 0; i < ring && k < n; ++i)
        for (int64_t j = 0; j < tube && k < n; ++j, ++k) {
            const double u = 2 * M_PI * (i + 0.5 * (j % 2)) / ring;
            const double v = 2 * M_PI * j / tube;
            const double nrm[3] = {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
            const double centre[3] = {R * std::cos(u), R * std::sin(u), 0};
            for (int a = 0; a < 3; ++a) {
                points[k].n[a] = static_cast<float>(nrm[a]);
                points[k].p[a] = static_cast<float>(centre[a] + r * nrm[a]);
            }
        }
    points.resize(static_cast<size_t>(k));
    return points;
}

} // namespace poisson_bench
