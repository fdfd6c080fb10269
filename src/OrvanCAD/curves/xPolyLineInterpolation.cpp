#include "OrvanCAD/curves/xPolyLineInterpolation.h"

#include <vtkMath.h>
#include <vtkPoints.h>

#include <cmath>

xPolyLineInterpolation::xPolyLineInterpolation(vtkPoints *points, bool angular, const float axis[3],
                                               const float *centre, bool)
{
    if (!points)
        return;
    const long long n = points->GetNumberOfPoints();
    Coords.resize(static_cast<size_t>(3 * n));
    for (long long i = 0; i < n; ++i) {
        double p[3];
        points->GetPoint(i, p);
        for (int k = 0; k < 3; ++k)
            Coords[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
    }
    if (n < 2)
        return;
    Measures.resize(static_cast<size_t>(n - 1));
    double c[3] = {0, 0, 0};
    double a[3] = {0, 0, 1};
    if (angular && axis) {
        for (int k = 0; k < 3; ++k)
            a[k] = axis[k];
        vtkMath::Normalize(a);
        if (centre) {
            for (int k = 0; k < 3; ++k)
                c[k] = centre[k];
        } else {
            for (long long i = 0; i < n; ++i)
                for (int k = 0; k < 3; ++k)
                    c[k] += Coords[static_cast<size_t>(3 * i + k)];
            for (int k = 0; k < 3; ++k)
                c[k] /= static_cast<double>(n);
        }
    }
    auto projected = [&](long long i, double out[3]) {
        for (int k = 0; k < 3; ++k)
            out[k] = Coords[static_cast<size_t>(3 * i + k)] - c[k];
        const double d = vtkMath::Dot(out, a);
        for (int k = 0; k < 3; ++k)
            out[k] -= d * a[k];
    };
    double total = 0.0;
    for (long long i = 1; i < n; ++i) {
        double step;
        if (angular && axis) {
            double u[3], v[3], x[3];
            projected(i - 1, u);
            projected(i, v);
            vtkMath::Cross(u, v, x);
            step = std::atan2(vtkMath::Norm(x), vtkMath::Dot(u, v));
        } else {
            const float *p = &Coords[static_cast<size_t>(3 * (i - 1))], *q = &Coords[static_cast<size_t>(3 * i)];
            step = std::sqrt(double(q[0] - p[0]) * (q[0] - p[0]) + double(q[1] - p[1]) * (q[1] - p[1]) +
                             double(q[2] - p[2]) * (q[2] - p[2]));
        }
        total += step;
        Measures[static_cast<size_t>(i - 1)] = static_cast<float>(total);
    }
    for (float &m : Measures)
        m = total > 0 ? static_cast<float>(m / total) : 0.0f;
}

float xPolyLineInterpolation::GetPoint(float t, float point[3], float *nextDirection) const
{
    const long long n = GetNumberOfPoints();
    if (n == 0 || std::isnan(t) || t > 1.0f)
        return 0.0f;
    if (n == 1 || t == 0.0f) {
        for (int k = 0; k < 3; ++k)
            point[k] = Coords[static_cast<size_t>(k)];
        if (t == 0.0f && n > 1 && nextDirection) {
            for (int k = 0; k < 3; ++k)
                nextDirection[k] = Coords[static_cast<size_t>(3 + k)] - Coords[static_cast<size_t>(k)];
            vtkMath::Normalize(nextDirection);
        }
        return t;
    }
    long long seg = 1;
    if (t >= 1.0f) {
        seg = n - 1;
    } else {
        while (seg < n - 1 && Measures[static_cast<size_t>(seg - 1)] < t)
            ++seg;
    }
    const float t0 = seg >= 2 ? Measures[static_cast<size_t>(seg - 2)] : 0.0f;
    const float t1 = Measures[static_cast<size_t>(seg - 1)];
    const float f = (t1 - t0) > 0.0f ? (t - t0) / (t1 - t0) : (t >= 1.0f ? 1.0f : 0.0f);
    const float *p = &Coords[static_cast<size_t>(3 * (seg - 1))], *q = &Coords[static_cast<size_t>(3 * seg)];
    for (int k = 0; k < 3; ++k)
        point[k] = p[k] + f * (q[k] - p[k]);
    if (t >= 1.0f)
        for (int k = 0; k < 3; ++k)
            point[k] = q[k];
    if (nextDirection) {
        for (int k = 0; k < 3; ++k)
            nextDirection[k] = q[k] - p[k];
        vtkMath::Normalize(nextDirection);
    }
    return t;
}
