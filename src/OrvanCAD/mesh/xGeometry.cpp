#include "OrvanCAD/mesh/xGeometry.h"
#include <vtkPolyData.h>
#include <vtkCellArray.h>

#include <QRect>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkParametricSpline.h>
#include <vtkPoints.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace geometry_detail {

template <typename T> struct Limits;
template <> struct Limits<float> {
    static constexpr float Eps = xgeom::EpsilonF;
    static constexpr float Anti = xgeom::AntiparallelF;
    static constexpr float Deg = xgeom::RadToDegF;
};
template <> struct Limits<double> {
    static constexpr double Eps = xgeom::Epsilon;
    static constexpr double Anti = xgeom::Antiparallel;
    static constexpr double Deg = xgeom::RadToDeg;
};

template <typename T> T Dot(const T a[3], const T b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
template <typename T> void Cross(const T a[3], const T b[3], T out[3])
{
    const T x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
template <typename T> T Norm(const T a[3])
{
    return std::sqrt(Dot(a, a));
}
template <typename T> T Normalize(T a[3])
{
    const T n = Norm(a);
    if (n != T(0))
        for (int k = 0; k < 3; ++k)
            a[k] /= n;
    return n;
}

template <typename T> T Angle(const T a[3], const T b[3])
{
    T c[3];
    Cross(a, b, c);
    const T cn = Norm(c), d = Dot(a, b);
    if (Norm(a) == T(0) || Norm(b) == T(0))
        return T(0);
    return std::atan2(cn, d);
}

template <typename T> T TriNormal(const T a[3], const T b[3], const T c[3], T n[3])
{
    T u[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    T v[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    Cross(u, v, n);
    return Normalize(n);
}

template <typename T> void RotateFromTo(const T a[3], const T b[3], vtkTransform *transform)
{
    const T theta = Angle(a, b);
    if (theta > Limits<T>::Anti) {
        T h[3] = {a[0], a[1], a[2]};
        if (a[0] == T(0))
            h[0] = T(0.5);
        else if (a[1] == T(0))
            h[1] = T(0.5);
        else if (a[2] != T(0))
            h[0] = a[0] - T(0.5);
        else
            h[2] = T(0.5);
        Normalize(h);
        T axis[3];
        Cross(a, h, axis);
        Normalize(axis);
        transform->RotateWXYZ(static_cast<double>(theta * Limits<T>::Deg), static_cast<double>(axis[0]),
                              static_cast<double>(axis[1]), static_cast<double>(axis[2]));
    } else if (theta > Limits<T>::Eps) {
        T axis[3];
        Cross(a, b, axis);
        Normalize(axis);
        transform->RotateWXYZ(static_cast<double>(theta * Limits<T>::Deg), static_cast<double>(axis[0]),
                              static_cast<double>(axis[1]), static_cast<double>(axis[2]));
    }
}

template <typename T> void RotateFallback(const T a[3], const T b[3], const T f[3], vtkTransform *transform)
{
    const T theta = Angle(a, b);
    if (theta > Limits<T>::Anti) {
        transform->RotateWXYZ(180.0, static_cast<double>(f[0]), static_cast<double>(f[1]), static_cast<double>(f[2]));
    } else if (theta > Limits<T>::Eps) {
        T axis[3];
        Cross(a, b, axis);
        Normalize(axis);
        transform->RotateWXYZ(static_cast<double>(theta * Limits<T>::Deg), static_cast<double>(axis[0]),
                              static_cast<double>(axis[1]), static_cast<double>(axis[2]));
    }
}

template <typename T> void Align(const T a[3], const T a2[3], const T b[3], const T b2[3], vtkTransform *transform)
{
    transform->PostMultiply();
    RotateFromTo(a, b, transform);
    double in[3] = {double(a2[0]), double(a2[1]), double(a2[2])}, outD[3];
    transform->TransformVector(in, outD);
    T image[3] = {T(outD[0]), T(outD[1]), T(outD[2])};
    RotateFallback(image, b2, b, transform);
}

template <typename T> void Mirror(const T p[3], const T c[3], const T n[3], T out[3], T offset, T scale)
{
    T v[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    T proj[3] = {0, 0, 0};
    const T nn = Dot(n, n);
    if (nn != T(0)) {
        const T f = Dot(v, n) / nn;
        for (int k = 0; k < 3; ++k)
            proj[k] = f * n[k];
    }
    const T pl = Norm(proj);
    for (int k = 0; k < 3; ++k) {
        const T perp = v[k] - proj[k];
        const T off = pl != T(0) ? offset * proj[k] / pl : T(0);
        out[k] = c[k] - proj[k] - off + scale * perp;
    }
}

template <typename T> bool Circum(const T a[3], const T b[3], const T c[3], T &radius, T centre[3])
{
    T ab[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    T bc[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
    T ca[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    T x[3];
    Cross(ab, bc, x);
    const T k = Norm(x);
    if (k < Limits<T>::Eps)
        return false;
    const T r = Norm(ab) * Norm(bc) * Norm(ca) / (T(2) * k);
    if (std::isnan(r))
        return false;
    radius = r;
    T ac[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
    T ba[3] = {-ab[0], -ab[1], -ab[2]};
    T cb[3] = {-bc[0], -bc[1], -bc[2]};
    const T k2 = T(2) * k * k;
    const T alpha = Dot(bc, bc) * Dot(ab, ac) / k2;
    const T beta = Dot(ac, ac) * Dot(ba, bc) / k2;
    const T gamma = Dot(ab, ab) * Dot(ca, cb) / k2;
    for (int i = 0; i < 3; ++i)
        centre[i] = alpha * a[i] + beta * b[i] + gamma * c[i];
    return true;
}

template <typename T> void Project(const T p[3], const T o[3], const T n[3], T out[3])
{
    T v[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const T d = Dot(v, n);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] - d * n[k];
}

template <typename T> void ManipulatorSizes(T &r, T &thickness)
{
    r = std::max(r, T(1.5));
    thickness = std::max(T(5.1007) - std::log(r) * T(33.1444) / (r * r), T(0.5));
    r = std::max(r + T(5.0269) - std::log(r) * T(69.5411) / std::pow(r, T(2.6)), r);
}

} // namespace geometry_detail
} // namespace

using namespace geometry_detail;

int Clamp(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}
float ClampF(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}
double ClampD(double value, double low, double high)
{
    return std::max(low, std::min(value, high));
}
float Max3F(float a, float b, float c)
{
    return std::max(a, std::max(b, c));
}
float Min3F(float a, float b, float c)
{
    return std::min(a, std::min(b, c));
}

float TunableSigmoid(float x, float k)
{
    return (x - x * k) / (k - 2.0f * k * std::fabs(x) + 1.0f);
}

std::vector<double> LinearSpace(double a, double b, int count)
{
    std::vector<double> out;
    if (count <= 0)
        return out;
    if (count == 1)
        return {a};
    out.reserve(static_cast<size_t>(count));
    const double step = (b - a) / (count - 1);
    for (int i = 0; i < count - 1; ++i)
        out.push_back(a + i * step);
    out.push_back(b);
    return out;
}

float AngleBetweenF(const float a[3], const float b[3])
{
    return Angle(a, b);
}
double AngleBetween(const double a[3], const double b[3])
{
    return Angle(a, b);
}

bool PointsCoincideF(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz < xgeom::EpsilonF;
}

float TriangleNormalF(const float a[3], const float b[3], const float c[3], float normal[3])
{
    return TriNormal(a, b, c, normal);
}
double TriangleNormal(const double a[3], const double b[3], const double c[3], double normal[3])
{
    return TriNormal(a, b, c, normal);
}

void PerpendicularVector(const float d[3], float out[3])
{
    vtkNew<vtkTransform> t;
    const float z[3] = {0, 0, 1};
    RotateTransformFromToF(z, d, t);
    const float x[3] = {1, 0, 0};
    t->TransformNormal(x, out);
}

void PerpendicularFrame(const double d[3], double outX[3], double outY[3])
{
    vtkNew<vtkTransform> t;
    const double z[3] = {0, 0, 1};
    RotateTransformFromTo(z, d, t);
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    t->TransformNormal(x, outX);
    t->TransformNormal(y, outY);
}

void TrackballProject(double v[3])
{
    const double c = v[0] * v[0] + v[1] * v[1];
    if (c <= 0.5) {
        v[2] = -std::sqrt(1.0 - c);
        return;
    }
    v[2] = -0.5 / std::sqrt(c);
    const double planar = std::sqrt(std::max(0.0, 1.0 - v[2] * v[2]));
    const double len = std::sqrt(c);
    v[0] = v[0] / len * planar;
    v[1] = v[1] / len * planar;
}

int OrientPairAboutXAxis(double v[3], double w[3])
{
    const double x[3] = {1, 0, 0};
    double c[3];
    Cross(x, v, c);
    if (Norm(c) <= 1e-5)
        return 0;
    if (v[1] > 0) {
        for (int k = 0; k < 3; ++k)
            v[k] = -v[k];
        return -1;
    }
    for (int k = 0; k < 3; ++k)
        w[k] = -w[k];
    return 1;
}

void ProjectPointOnPlaneF(const float p[3], const float o[3], const float n[3], float out[3])
{
    Project(p, o, n, out);
}
void ProjectPointOnPlane(const double p[3], const double o[3], const double n[3], double out[3])
{
    Project(p, o, n, out);
}

void PlaneCoordinatesF(const float origin[3], const float normal[3], const float point[3], float out[3])
{
    const float v[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const float sideways = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1]);
    if (length == 0.0f || sideways == 0.0f) {
        const float sign = length > 0.0f && normal[2] < 0.0f ? -1.0f : 1.0f;
        for (int c = 0; c < 3; ++c)
            out[c] = sign * v[c];
        return;
    }
    // Rodrigues: axis k = (ny, -nx, 0) / |(nx, ny)|, cos = nz / |n|, sin = |(nx, ny)| / |n|.
    const float k[3] = {normal[1] / sideways, -normal[0] / sideways, 0.0f};
    const float cosine = normal[2] / length, sine = sideways / length;
    const float kv = k[0] * v[0] + k[1] * v[1];
    const float cross[3] = {k[1] * v[2], -k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    for (int c = 0; c < 3; ++c)
        out[c] = v[c] * cosine + cross[c] * sine + k[c] * kv * (1.0f - cosine);
}

void IntersectLinePlane(const double n[3], const double o[3], const double p0[3], const double d[3], double out[3])
{
    const double w[3] = {o[0] - p0[0], o[1] - p0[1], o[2] - p0[2]};
    const double t = Dot(w, n) / Dot(n, d);
    for (int k = 0; k < 3; ++k)
        out[k] = p0[k] + t * d[k];
}

int IntersectSegmentPlane(const double n[3], const double o[3], const double a[3], const double b[3], double out[3])
{
    const double no = Dot(n, o);
    const double da = no - Dot(n, a), db = no - Dot(n, b);
    const bool aOn = std::fabs(da) < xgeom::Epsilon, bOn = std::fabs(db) < xgeom::Epsilon;
    auto sign = [](double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
    if (aOn && bOn) {
        std::copy(a, a + 3, out);
        return 2;
    }
    if (aOn) {
        std::copy(a, a + 3, out);
        return 0;
    }
    if (bOn) {
        std::copy(b, b + 3, out);
        return 0;
    }
    double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = Norm(u);
    if (len < xgeom::Epsilon) {
        std::copy(b, b + 3, out);
        return -sign(da);
    }
    Normalize(u);
    const double nu = Dot(n, u);
    if (std::fabs(nu) < xgeom::Epsilon)
        return -2;
    const double s = da / nu;
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + s * u[k];
    if (s < 0 || s > len)
        return -sign(da);
    return 0;
}

void MirrorPointAcrossPlaneF(const float p[3], const float c[3], const float n[3], float out[3], float offset,
                             float scale)
{
    Mirror(p, c, n, out, offset, scale);
}
void MirrorPointAcrossPlane(const double p[3], const double c[3], const double n[3], double out[3], double offset,
                            double scale)
{
    Mirror(p, c, n, out, offset, scale);
}

float ClosestPointsOfLinesF(const float a0[3], const float a1[3], const float b0[3], const float b1[3], float onA[3],
                            float onB[3], float &s, float &t)
{
    const float u[3] = {b1[0] - b0[0], b1[1] - b0[1], b1[2] - b0[2]};
    const float v[3] = {a1[0] - a0[0], a1[1] - a0[1], a1[2] - a0[2]};
    const float d[3] = {a0[0] - b0[0], a0[1] - b0[1], a0[2] - b0[2]};
    const float uu = Dot(u, u), vv = Dot(v, v), uv = Dot(u, v), dv = Dot(d, v), du = Dot(d, u);
    const float det = uu * vv - uv * uv;
    if (det < 1e-6f) {
        s = 0.0f;
        t = uv > uu ? dv / uv : du / uu;
    } else {
        // minimise |a0 + s v - b0 - t u|^2
        s = (uv * du - uu * dv) / det;
        t = (vv * du - uv * dv) / det;
    }
    float dist2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
        onA[k] = a0[k] + s * v[k];
        onB[k] = b0[k] + t * u[k];
        dist2 += (onA[k] - onB[k]) * (onA[k] - onB[k]);
    }
    return dist2;
}

float ClosestPointsOfRaysF(const float p0[3], const float d0[3], const float p1[3], const float d1[3], float onFirst[3])
{
    const float a1[3] = {p0[0] + d0[0], p0[1] + d0[1], p0[2] + d0[2]};
    const float b1[3] = {p1[0] + d1[0], p1[1] + d1[1], p1[2] + d1[2]};
    float onB[3], s, t;
    return ClosestPointsOfLinesF(p0, a1, p1, b1, onFirst, onB, s, t);
}

float DistanceToSegmentSquaredF(const float p[3], const float a[3], const float b[3], float &t, float closest[3])
{
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float pa[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float L = Dot(d, d), N = Dot(pa, d);
    float c[3];
    const float tol = std::fabs(1e-5f * N);
    if ((L > -tol && L < tol) || L <= 0.0f) {
        std::copy(a, a + 3, c);
    } else {
        t = N / L;
        if (t < 0.0f)
            std::copy(a, a + 3, c);
        else if (t > 1.0f)
            std::copy(b, b + 3, c);
        else
            for (int k = 0; k < 3; ++k)
                c[k] = a[k] + t * d[k];
    }
    if (closest)
        std::copy(c, c + 3, closest);
    const float e[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    return Dot(e, e);
}

float ClosestSegmentOfClosedPolylineF(long long count, const float *points, const float p[3], float &t,
                                      long long &index)
{
    float best = xgeom::FloatMax;
    if (count <= 0 || !points)
        return best;
    for (long long i = 0; i < count; ++i) {
        const float *a = points + 3 * (i == 0 ? count - 1 : i - 1);
        const float *b = points + 3 * i;
        float ti = 0.0f;
        const float d2 = DistanceToSegmentSquaredF(p, a, b, ti);
        if (d2 < best) {
            best = d2;
            t = ti;
            index = i;
        }
    }
    return best;
}

float DistanceToClosedPolylineSquaredF(long long count, const float *points, const float p[3])
{
    float t = 0.0f;
    long long index = 0;
    return ClosestSegmentOfClosedPolylineF(count, points, p, t, index);
}

bool BoundsContainPointF(const float bounds[6], const float p[3])
{
    for (int k = 0; k < 3; ++k)
        if (p[k] < bounds[2 * k] || p[k] > bounds[2 * k + 1])
            return false;
    return true;
}

bool ClipLineToRect(const double p1[2], const double p2[2], const QRect &rect, double q1[2], double q2[2])
{
    const double left = rect.left(), top = rect.top(), right = rect.right(), bottom = rect.bottom();
    if (std::fabs(p2[0] - p1[0]) < 1e-5) {
        if (std::fabs(p2[1] - p1[1]) < 1e-5)
            return false;
        q1[0] = p1[0];
        q1[1] = top;
        q2[0] = p1[0];
        q2[1] = bottom;
        return true;
    }
    if (std::fabs(p2[1] - p1[1]) < 1e-5) {
        q1[0] = left;
        q1[1] = p1[1];
        q2[0] = right;
        q2[1] = p1[1];
        return true;
    }
    const double k = (p2[1] - p1[1]) / (p2[0] - p1[0]);
    const double c = p1[1] - k * p1[0];
    double cand[4][2];
    int n = 0;
    auto inY = [&](double y) { return y > top && y < bottom; };
    auto inX = [&](double x) { return x > left && x < right; };
    if (inY(k * left + c)) {
        cand[n][0] = left;
        cand[n++][1] = k * left + c;
    }
    if (inX((top - c) / k)) {
        cand[n][0] = (top - c) / k;
        cand[n++][1] = top;
    }
    if (inY(k * right + c)) {
        cand[n][0] = right;
        cand[n++][1] = k * right + c;
    }
    if (inX((bottom - c) / k)) {
        cand[n][0] = (bottom - c) / k;
        cand[n++][1] = bottom;
    }
    if (n != 2)
        return false;
    q1[0] = cand[0][0];
    q1[1] = cand[0][1];
    q2[0] = cand[1][0];
    q2[1] = cand[1][1];
    return true;
}

bool PointInRectangle(const double c0[3], const double c1[3], const double c3[3], const double p[3])
{
    double u[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
    double v[3] = {c3[0] - c0[0], c3[1] - c0[1], c3[2] - c0[2]};
    const double lu = Norm(u), lv = Norm(v);
    if (lu < xgeom::Epsilon || lv < xgeom::Epsilon)
        return false;
    const double w[3] = {p[0] - c0[0], p[1] - c0[1], p[2] - c0[2]};
    const double pu = Dot(w, u) / lu, pv = Dot(w, v) / lv;
    return pu >= 0 && pu <= lu && pv >= 0 && pv <= lv;
}

bool IntersectRectangles(const double a[4][3], const double b[4][3], double q1[3], double q2[3])
{
    auto normalOf = [](const double r[4][3], double n[3]) {
        double u[3] = {r[1][0] - r[0][0], r[1][1] - r[0][1], r[1][2] - r[0][2]};
        double v[3] = {r[3][0] - r[0][0], r[3][1] - r[0][1], r[3][2] - r[0][2]};
        Cross(u, v, n);
        Normalize(n);
    };
    double nA[3], nB[3];
    normalOf(a, nA);
    normalOf(b, nB);
    int found = 0;
    auto test = [&](const double e[4][3], const double r[4][3], const double n[3]) {
        for (int i = 0; i < 4 && found < 2; ++i) {
            double x[3];
            if (IntersectSegmentPlane(n, r[0], e[i], e[(i + 1) % 4], x) == 0 && PointInRectangle(r[0], r[1], r[3], x)) {
                std::copy(x, x + 3, found == 0 ? q1 : q2);
                ++found;
            }
        }
    };
    test(b, a, nA);
    test(a, b, nB);
    return found == 2;
}

bool CircumcircleF(const float a[3], const float b[3], const float c[3], float &radius, float centre[3])
{
    return Circum(a, b, c, radius, centre);
}
bool Circumcircle(const double a[3], const double b[3], const double c[3], double &radius, double centre[3])
{
    return Circum(a, b, c, radius, centre);
}

void RotateTransformFromToF(const float a[3], const float b[3], vtkTransform *transform)
{
    RotateFromTo(a, b, transform);
}
void RotateTransformFromTo(const double a[3], const double b[3], vtkTransform *transform)
{
    RotateFromTo(a, b, transform);
}
void RotateFromToFallbackAxisF(const float a[3], const float b[3], const float f[3], vtkTransform *transform)
{
    RotateFallback(a, b, f, transform);
}
void RotateFromToFallbackAxis(const double a[3], const double b[3], const double f[3], vtkTransform *transform)
{
    RotateFallback(a, b, f, transform);
}
void AlignDirectionsF(const float a[3], const float a2[3], const float b[3], const float b2[3], vtkTransform *transform)
{
    Align(a, a2, b, b2, transform);
}
void AlignDirections(const double a[3], const double a2[3], const double b[3], const double b2[3],
                     vtkTransform *transform)
{
    Align(a, a2, b, b2, transform);
}

void CopyRotation(vtkTransform *source, vtkTransform *target)
{
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    double sz[3], sx[3];
    source->TransformNormal(z, sz);
    source->TransformNormal(x, sx);
    target->PostMultiply();
    RotateTransformFromTo(z, sz, target);
    double bx[3];
    target->TransformNormal(x, bx);
    RotateFallback(bx, sx, sz, target);
}

void RelativeRotationF(vtkTransform *t1, vtkTransform *t2, vtkTransform *t3)
{
    vtkNew<vtkTransform> p, q;
    CopyRotation(t1, p);
    CopyRotation(t2, q);
    const float x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
    float px[3], pz[3], qx[3], qz[3];
    p->TransformNormal(x, px);
    p->TransformNormal(z, pz);
    q->TransformNormal(x, qx);
    q->TransformNormal(z, qz);
    t3->PostMultiply();
    RotateTransformFromToF(px, qx, t3);
    float p3[3];
    t3->TransformNormal(pz, p3);
    float c[3];
    Cross(qz, p3, c);
    const float psi = std::atan2(Norm(c), Dot(qz, p3));
    if (psi > xgeom::AntiparallelF) {
        t3->RotateWXYZ(180.0, qx[0], qx[1], qx[2]);
    } else if (psi > xgeom::EpsilonF) {
        float axis[3];
        Cross(p3, qz, axis);
        Normalize(axis);
        t3->RotateWXYZ(psi * xgeom::RadToDegF, axis[0], axis[1], axis[2]);
    }
}

void AlignPlaneToXYF(const float origin[3], const float normal[3], vtkTransform *transform)
{
    transform->PostMultiply();
    const float z[3] = {0, 0, 1};
    RotateTransformFromToF(normal, z, transform);
    transform->PreMultiply();
    transform->Translate(-origin[0], -origin[1], -origin[2]);
}

void ToDirectionFrameF(const float p[3], const float d[3], const float q[3], float out[3])
{
    const float len2 = Dot(d, d);
    const float len = std::sqrt(len2);
    const float z[3] = {0, 0, 1};
    float axis[3];
    Cross(d, z, axis);
    Normalize(axis);
    const float c = len > 0 ? d[2] / len : 1.0f;
    const float s = len2 > 0 ? std::sqrt((d[0] * d[0] + d[1] * d[1]) / len2) : 0.0f;
    const float v[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // Rodrigues: R v = c v + s (k x v) + (1 - c)(k.v) k
    float kv[3];
    Cross(axis, v, kv);
    const float kd = Dot(axis, v);
    for (int i = 0; i < 3; ++i)
        out[i] = c * v[i] + s * kv[i] + (1 - c) * kd * axis[i];
}

void AxisAngleToMatrix(double axis[3], double angle, double m[3][4])
{
    if (Norm(axis) < xgeom::Epsilon)
        return;
    Normalize(axis);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    m[0][0] = c + t * x * x;
    m[0][1] = t * x * y - s * z;
    m[0][2] = t * x * z + s * y;
    m[1][0] = t * x * y + s * z;
    m[1][1] = c + t * y * y;
    m[1][2] = t * y * z - s * x;
    m[2][0] = t * x * z - s * y;
    m[2][1] = t * y * z + s * x;
    m[2][2] = c + t * z * z;
    m[0][3] = m[1][3] = m[2][3] = 0.0;
}

double ApplyRotationTransposed(double v[3], const double m[3][4])
{
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    std::copy(r, r + 3, v);
    return Normalize(v);
}

void RotatePointAboutAxis(const double p[3], double angle, const double axis[3], const double c[3], double out[3])
{
    double a[3] = {axis[0], axis[1], axis[2]};
    if (Norm(a) < xgeom::Epsilon) { // no rotation defined: the point stays
        std::copy(p, p + 3, out);
        return;
    }
    double m[3][4];
    AxisAngleToMatrix(a, angle, m);
    double v[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double r = Normalize(v);
    ApplyRotationTransposed(v, m);
    for (int k = 0; k < 3; ++k)
        out[k] = c[k] + r * v[k];
}

void MatrixToQuaternion(double q[4], vtkMatrix4x4 *matrix)
{
    q[0] = 1;
    q[1] = q[2] = q[3] = 0;
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = matrix->GetElement(i, j);
    vtkMath::Matrix3x3ToQuaternion(m, q);
}

void MatrixToQuaternionF(float q[4], vtkMatrix4x4 *matrix)
{
    double d[4];
    MatrixToQuaternion(d, matrix);
    for (int k = 0; k < 4; ++k)
        q[k] = static_cast<float>(d[k]);
}

void QuaternionBetweenFrames(double q[4], const double x1[3], const double y1[3], const double z1[3],
                             const double x2[3], const double y2[3], const double z2[3])
{
    const double *f1[3] = {x1, y1, z1}, *f2[3] = {x2, y2, z2};
    double m[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = Dot(f1[i], f2[j]);
    vtkMath::Matrix3x3ToQuaternion(m, q);
}

void TransformBounds(const PointRef &bounds, vtkTransform *transform)
{
    if (bounds.valueless_by_exception() || !transform)
        return;
    std::visit(
        [&](auto *b) {
            if (!b)
                return;
            using T = std::remove_pointer_t<decltype(b)>;
            double lo[3] = {double(b[0]), double(b[2]), double(b[4])},
                   hi[3] = {double(b[1]), double(b[3]), double(b[5])};
            double tl[3], th[3];
            transform->TransformPoint(lo, tl);
            transform->TransformPoint(hi, th);
            for (int k = 0; k < 3; ++k) {
                b[2 * k] = static_cast<T>(std::min(tl[k], th[k]));
                b[2 * k + 1] = static_cast<T>(std::max(tl[k], th[k]));
            }
        },
        bounds);
}

void TransformToMatrixF(vtkTransform *transform, float out[16])
{
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float img[3][3];
    for (int a = 0; a < 3; ++a)
        transform->TransformNormal(axes[a], img[a]);
    const float origin[3] = {0, 0, 0};
    float o[3];
    transform->TransformPoint(origin, o);
    for (int i = 0; i < 3; ++i) {
        out[4 * i + 0] = img[0][i];
        out[4 * i + 1] = img[1][i];
        out[4 * i + 2] = img[2][i];
        out[4 * i + 3] = 0.0f;
    }
    out[12] = o[0];
    out[13] = o[1];
    out[14] = o[2];
    out[15] = 0.0f;
}

float TransformLengthF(vtkTransform *transform, float length)
{
    const float s = length * 0.57735026f;
    const float v[3] = {s, s, s};
    float out[3];
    transform->TransformVector(v, out);
    return Norm(out);
}

void ComputeManipulatorSizes(double &radius, double &thickness)
{
    ManipulatorSizes(radius, thickness);
}
void ComputeManipulatorSizesF(float &radius, float &thickness)
{
    ManipulatorSizes(radius, thickness);
}

void SplineTangentAtPoint(vtkParametricSpline *spline, int index, float tangent[3], int samples)
{
    if (!spline || !spline->GetPoints() || spline->GetPoints()->GetNumberOfPoints() < 2 || samples < 2)
        return;
    double target[3];
    spline->GetPoints()->GetPoint(index, target);
    double best = std::numeric_limits<double>::max(), bestU = 0.0;
    for (int k = 0; k < samples; ++k) {
        double u[3] = {double(k) / (samples - 1), 0, 0}, pt[3], du[9];
        spline->Evaluate(u, pt, du);
        const double d2 = vtkMath::Distance2BetweenPoints(pt, target);
        if (d2 < best) {
            best = d2;
            bestU = u[0];
        }
    }
    double lo, hi;
    if (bestU == 0.0) {
        lo = 0.0;
        hi = 0.01;
    } else if (bestU >= 0.99) {
        lo = 0.99;
        hi = 1.0;
    } else {
        lo = bestU - 0.01;
        hi = bestU + 0.01;
    }
    double ul[3] = {lo, 0, 0}, uh[3] = {hi, 0, 0}, pl[3], ph[3], du[9];
    spline->Evaluate(ul, pl, du);
    spline->Evaluate(uh, ph, du);
    for (int k = 0; k < 3; ++k)
        tangent[k] = static_cast<float>(pl[k] - ph[k]);
    Normalize(tangent);
}

void MakeCirclePolyline(vtkPolyData *target, float radius, int count)
{
    if (!target)
        return;
    count = std::max(count, 3);
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(count);
    vtkNew<vtkCellArray> line;
    line->InsertNextCell(count + 1);
    for (int i = 0; i < count; ++i) {
        const double angle = 2.0 * vtkMath::Pi() * i / count;
        points->SetPoint(i, radius * std::cos(angle), radius * std::sin(angle), 0.0);
        line->InsertCellPoint(i);
    }
    line->InsertCellPoint(0);
    target->Initialize();
    target->SetPoints(points);
    target->SetLines(line);
}
