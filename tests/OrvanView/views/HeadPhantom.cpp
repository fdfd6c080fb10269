#include "HeadPhantom.h"

#include <algorithm>
#include <cmath>
#include <limits>

HeadPhantom::HeadPhantom(int x, int y, int z, double sx, double sy, double sz)
    : nx(x), ny(y), nz(z), spacing{sx, sy, sz}
{
    voxels.assign(std::size_t(nx) * ny * nz, kAir);
    positions.assign(3 * std::size_t(nz), 0.0);
    for (int k = 0; k < nz; ++k)
        positions[2 * std::size_t(nz) + k] = k * sz;

    // Distance of every (x, y) column to the arch's centre line.
    std::vector<double> arch(std::size_t(nx) * ny, std::numeric_limits<double>::max());
    for (int s = 0; s <= 600; ++s) {
        const auto p = ArchPoint(-1.35 + 2.7 * s / 600.0);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                double &d = arch[std::size_t(j) * nx + i];
                d = std::min(d, std::hypot(i - p[0], j - p[1]));
            }
    }
    const double cx = nx / 2.0, cy = ny / 2.0, cz = nz / 2.0;
    const double rx = nx * 0.47, ry = nx * 0.485, rz = nz * 0.49;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const double ex = (i - cx) / rx, ey = (j - cy) / ry, ez = (k - cz) / rz;
                const double e = std::sqrt(ex * ex + ey * ey + ez * ez);
                int16_t value = kAir;
                if (e <= 1.0)
                    value = kTissue;
                if (k >= cz && e > 0.86 && e <= 0.96)
                    value = kSkull;
                const double d = arch[std::size_t(j) * nx + i] * 128.0 / nx;
                if (k >= JawBottom() && k < TeethBottom() && d <= 7.0)
                    value = kJaw;
                if (k >= TeethBottom() && k < TeethTop() && d <= 4.0)
                    value = kTeeth;
                voxels[(std::size_t(k) * ny + j) * nx + i] = value;
            }
}

std::array<double, 2> HeadPhantom::ArchPoint(double t) const
{
    const double scale = nx / 128.0;
    return {nx / 2.0 + 38 * scale * std::sin(t), 30 * scale + 38 * scale * (1 - std::cos(t))};
}

std::array<double, 3> HeadPhantom::ToView(double i, double j, double k) const
{
    const double smin = std::min({spacing[0], spacing[1], spacing[2]});
    return {i * spacing[0] / smin, j * spacing[1] / smin, k * spacing[2] / smin};
}

std::vector<double> HeadPhantom::ArchInView(int n, double z) const
{
    std::vector<double> points;
    for (int s = 0; s < n; ++s) {
        // Patient right (-x) first, so the panoramic reads from right to left.
        const auto p = ArchPoint(-1.3 + 2.6 * s / (n - 1));
        const auto v = ToView(p[0], p[1], z);
        points.insert(points.end(), v.begin(), v.end());
    }
    return points;
}
