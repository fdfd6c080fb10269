#include "OrvanCAD/milling/xInterpolation.h"

xInterpolation::xInterpolation(const float a[3], const float b[3], const float direction[3])
{
    float d[3], dd = 0.0f, dot = 0.0f;
    for (int k = 0; k < 3; ++k) {
        A[k] = a[k];
        B[k] = b[k];
        d[k] = b[k] - a[k];
        dd += direction[k] * direction[k];
        dot += d[k] * direction[k];
    }
    for (int k = 0; k < 3; ++k) {
        Along[k] = dd > 0.0f ? direction[k] * (dot / dd) : 0.0f;
        Across[k] = d[k] - Along[k];
        WorkAlong[k] = Along[k];
        WorkAcross[k] = Across[k];
    }
}

xInterpolation::~xInterpolation() = default;

void xInterpolation::Evaluate(float t, float point[3])
{
    if (t == 0.0f) {
        for (int k = 0; k < 3; ++k)
            point[k] = A[k];
        return;
    }
    if (t == 1.0f) {
        for (int k = 0; k < 3; ++k)
            point[k] = B[k];
        return;
    }
    for (int k = 0; k < 3; ++k) {
        WorkAlong[k] = Along[k];
        WorkAcross[k] = Across[k];
    }
    Shape(t);
    for (int k = 0; k < 3; ++k)
        point[k] = A[k] + WorkAlong[k] + WorkAcross[k];
}
