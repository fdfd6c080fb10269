#include "browser/kit/VectorMath.h"

#include "common/MessageDialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kPi = 3.141592654;

int Sign(double value)
{
    return (value > 0) - (value < 0);
}
} // namespace

double DegToRad(double degrees)
{
    return degrees * kPi / 180.0;
}

double RadToDeg(double radians)
{
    return radians * 180.0 / kPi;
}

void CopyPoint(const double from[3], double to[3])
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double AbsDot(const double a[3], const double b[3])
{
    return std::fabs(a[0] * b[0]) + std::fabs(a[1] * b[1]) + std::fabs(a[2] * b[2]);
}

void Cross(const double a[3], const double b[3], double out[3])
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void NormalizedCross(const double a[3], const double b[3], double out[3])
{
    Cross(a, b, out);
    const double length = Norm(out);
    if (length > 1e-5) {
        out[0] /= length;
        out[1] /= length;
        out[2] /= length;
    }
}

double Norm(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double Norm(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return Norm(d);
}

void Normalize(double v[3])
{
    const double length = Norm(v);
    if (length < 1e-6) {
        ShowWarning(QStringLiteral("Information"), QStringLiteral("Normalize: zero vector!"));
        return;
    }
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void AddVectors(double a[3], const double b[3], double out[3])
{
    double *target = out ? out : a;
    for (int i = 0; i < 3; ++i)
        target[i] = a[i] + b[i];
}

void ScaleVector(double v[3], double s, double out[3])
{
    double *target = out ? out : v;
    for (int i = 0; i < 3; ++i)
        target[i] = v[i] * s;
}

void SubtractVectors(const double a[3], const double b[3], double out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] - b[i];
}

double VectorAngle(const double a[3], const double b[3])
{
    return std::acos(std::clamp(Dot(a, b), -1.0, 1.0));
}

double SignedAngle(const double a[3], const double b[3], const double n[3])
{
    const double angle = VectorAngle(a, b);
    double axis[3];
    NormalizedCross(a, b, axis);
    return Dot(axis, n) < 0 ? -angle : angle;
}

double GetAngle(const double a[3], const double b[3], const double centre[3], const double reference[3])
{
    double u[3], v[3];
    SubtractVectors(a, centre, u);
    SubtractVectors(b, centre, v);
    const double lu = Norm(u);
    const double lv = Norm(v);
    if (lu <= 1e-6 || lv <= 1e-6)
        return 0.0;
    double cross[3];
    Cross(u, v, cross);
    const double sine = std::clamp(Norm(cross) / (lu * lv), -1.0, 1.0);
    const double angle = std::asin(sine);
    const double length = Norm(cross);
    if (length > 0) {
        for (double &c : cross)
            c /= length;
    }
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(reference[i]) > std::fabs(reference[largest]))
            largest = i;
    const bool sameSign = Sign(cross[largest]) != 0 && Sign(cross[largest]) == Sign(reference[largest]);
    return sameSign ? -angle : angle;
}

void ProjectBoundsOnLine(const double direction[3], const double point[3], const double extent[3], double lower[3],
                         double upper[3])
{
    const double length2 = Dot(direction, direction);
    double low[3], high[3];
    for (int i = 0; i < 3; ++i) {
        low[i] = direction[i] >= 0 ? 0.0 : extent[i];
        high[i] = direction[i] >= 0 ? extent[i] : 0.0;
    }
    double *outs[2] = {lower, upper};
    const double *corners[2] = {low, high};
    for (int k = 0; k < 2; ++k) {
        const double d[3] = {corners[k][0] - point[0], corners[k][1] - point[1], corners[k][2] - point[2]};
        const double t = length2 > 0 ? Dot(d, direction) / length2 : 0.0;
        for (int i = 0; i < 3; ++i)
            outs[k][i] = point[i] + t * direction[i];
    }
}

int FindCurveCrossing(const double normal[3], const double point[3], const double *points, int count)
{
    if (!points || count <= 0)
        return -1;
    auto side = [&](int i) {
        const double *q = points + 3 * std::size_t(i);
        const double d[3] = {q[0] - point[0], q[1] - point[1], q[2] - point[2]};
        return Dot(d, normal);
    };
    auto distance2 = [&](int i) {
        const double *q = points + 3 * std::size_t(i);
        const double d[3] = {q[0] - point[0], q[1] - point[1], q[2] - point[2]};
        return Dot(d, d);
    };
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const double a = side(i), b = side(i + 1);
        if ((a > 0 && b > 0) || (a < 0 && b < 0))
            continue;
        const int sample = std::fabs(a) <= std::fabs(b) ? i : i + 1;
        const double d = distance2(sample);
        if (best < 0 || d < bestDistance) {
            best = sample;
            bestDistance = d;
        }
    }
    if (best >= 0)
        return best;
    best = 0;
    for (int i = 1; i < count; ++i)
        if (std::fabs(side(i)) < std::fabs(side(best)))
            best = i;
    return best;
}

void ProjectOnPlane(const double point[3], double out[3], const double normal[3], const double planePoint[3])
{
    double n[3] = {normal[0], normal[1], normal[2]};
    const double length = Norm(n);
    if (length > 0)
        for (double &c : n)
            c /= length;
    const double d[3] = {point[0] - planePoint[0], point[1] - planePoint[1], point[2] - planePoint[2]};
    const double t = Dot(d, n);
    for (int i = 0; i < 3; ++i)
        out[i] = point[i] - t * n[i];
}

void RotationMatrixFromAxisAngle(const double axis[3], double angle, double out[3][4])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = r == c ? 1.0 : 0.0;
    const double length = Norm(axis);
    if (length < 1e-6)
        return;
    const double x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    out[0][0] = t * x * x + c;
    out[0][1] = t * x * y - s * z;
    out[0][2] = t * x * z + s * y;
    out[1][0] = t * x * y + s * z;
    out[1][1] = t * y * y + c;
    out[1][2] = t * y * z - s * x;
    out[2][0] = t * x * z - s * y;
    out[2][1] = t * y * z + s * x;
    out[2][2] = t * z * z + c;
}

void RotatePointAboutAxis(const double point[3], double angle, const double axis[3], const double centre[3],
                          double out[3])
{
    double m[3][4];
    RotationMatrixFromAxisAngle(axis, angle, m);
    const double d[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
    for (int r = 0; r < 3; ++r)
        out[r] = centre[r] + m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2];
}

double TransformDirectionNormalized(double v[3], const double matrix[3][4])
{
    const double r[3] = {v[0] * matrix[0][0] + v[1] * matrix[1][0] + v[2] * matrix[2][0],
                         v[0] * matrix[0][1] + v[1] * matrix[1][1] + v[2] * matrix[2][1],
                         v[0] * matrix[0][2] + v[1] * matrix[1][2] + v[2] * matrix[2][2]};
    const double length = Norm(r);
    for (int i = 0; i < 3; ++i)
        v[i] = length > 0 ? r[i] / length : r[i];
    return length;
}

int BLOrientationCode(const double d[3])
{
    const double up[3] = {0, 1, 0};
    double r[3];
    Cross(up, d, r);
    const double length = Norm(r);
    if (length <= 1e-5)
        return 0;
    return r[2] / length > 0 ? -1 : 1;
}

int GetBLOrientation(const double point[3], double d[3], double second[3], double third[3])
{
    Q_UNUSED(point);
    Q_UNUSED(second);
    const int code = BLOrientationCode(d);
    if (code == 0)
        ShowInformation(" GetBLOrientation Norm(rot) < _EPS");
    else if (code < 0)
        ScaleVector(d, -1.0);
    else
        ScaleVector(third, -1.0);
    return code;
}

int GetSliceOrder(const double *positions, int n, int axis)
{
    if (n < 2)
        return 1;
    const double *p = positions + std::size_t(axis) * std::size_t(n);
    const int first = Sign(p[1] - p[0]);
    for (int k = 2; k < n; ++k)
        if (Sign(p[k] - p[k - 1]) != first)
            return 0;
    return first > 0 ? 1 : 2;
}

bool SortSlicePositions(double *positions, int n, int axis)
{
    bool moved = false;
    double *p = positions + std::size_t(axis) * std::size_t(n);
    for (int pass = 0; pass < n - 1; ++pass) {
        bool swapped = false;
        for (int k = 0; k + 1 < n - pass; ++k) {
            if (p[k] > p[k + 1]) {
                for (int a = 0; a < 3; ++a)
                    std::swap(positions[std::size_t(a) * n + k], positions[std::size_t(a) * n + k + 1]);
                swapped = moved = true;
            }
        }
        if (!swapped)
            break;
    }
    return moved;
}
