#include "OrvanCAD/milling/xRoundInterpolation.h"

#include <algorithm>
#include <cmath>

namespace {
float Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

xRoundInterpolation::xRoundInterpolation(const float a[3], const float b[3], const float direction[3], float radius)
    : xInterpolation(a, b, direction)
{
    AlongLength = Length(Along);
    AcrossLength = Length(Across);
    Radius = std::max(0.0f, std::min({radius, AcrossLength - 0.05f, AlongLength - 0.05f}));
}

void xRoundInterpolation::Shape(float t)
{
    // Fractions of the along and across parts reached at t.
    float along = 1.0f, across = 1.0f;
    const float straight = AlongLength - Radius;
    if (t < 0.25f) {
        along = AlongLength > 0.0f ? straight * (t / 0.25f) / AlongLength : 0.0f;
        across = 0.0f;
    } else if (t <= 0.75f) {
        const float angle = (t - 0.25f) / 0.5f * 1.5707964f;
        along = AlongLength > 0.0f ? (straight + Radius * std::sin(angle)) / AlongLength : 0.0f;
        across = AcrossLength > 0.0f ? Radius * (1.0f - std::cos(angle)) / AcrossLength : 0.0f;
    } else {
        across = AcrossLength > 0.0f ? (Radius + (AcrossLength - Radius) * ((t - 0.75f) / 0.25f)) / AcrossLength : 0.0f;
    }
    for (int k = 0; k < 3; ++k) {
        WorkAlong[k] *= along;
        WorkAcross[k] *= across;
    }
}
