#include "poisson/SphereFixture.h"

#include <cmath>

namespace poisson_test {

std::vector<poisson::OrientedPoint3D> SpherePoints(int count, double radius)
{
    std::vector<poisson::OrientedPoint3D> points(static_cast<size_t>(count));
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double z = 1.0 - (2.0 * i + 1.0) / count;
        const double r = std::sqrt(1.0 - z * z);
        const double n[3] = {r * std::cos(golden * i), r * std::sin(golden * i), z};
        for (int a = 0; a < 3; ++a) {
            points[i].n[a] = static_cast<float>(n[a]);
            points[i].p[a] = static_cast<float>(radius * n[a]);
        }
    }
    return points;
}

} // namespace poisson_test
