#include "OrvanCAD/image/xGammaInterpolation.h"

#include <cmath>

xGammaInterpolation::xGammaInterpolation(const float a[3], const float b[3], const float direction[3], float power)
    : xInterpolation(a, b, direction), Power(power), Factor(std::pow(1.0f, 1.0f - power))
{}

xGammaInterpolation::~xGammaInterpolation() = default;

void xGammaInterpolation::Shape(float t)
{
    const float across = std::pow(t, Power) * Factor;
    for (int k = 0; k < 3; ++k) {
        WorkAlong[k] *= t;
        WorkAcross[k] *= across;
    }
}
