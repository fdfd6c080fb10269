#include "OrvanCAD/halfedge/xPointTriangleDistance.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"

namespace {
namespace point_triangle_detail {

inline double Dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void Sub(const double a[3], const double b[3], double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

inline void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// origin + s * direction, s clamped to its ends by the caller's choices
inline void Along(const double origin[3], const double direction[3], double s, double out[3])
{
    for (int k = 0; k < 3; ++k)
        out[k] = origin[k] + s * direction[k];
}

inline void Copy(const double a[3], double out[3])
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

} // namespace point_triangle_detail
} // namespace

using namespace point_triangle_detail;

double distPointSegmentSquared(const double p[3], const double s[3], const double t[3], double nearest[3])
{
    double st[3], sp[3], c[3];
    Sub(t, s, st);
    Sub(p, s, sp);
    const double u = Dot(sp, st) / Dot(st, st);
    if (u > 1)
        Copy(t, c);
    else if (u > 0) // false for a segment of length zero (u not a number)
        Along(s, st, u, c);
    else
        Copy(s, c);
    if (nearest)
        Copy(c, nearest);
    double d[3];
    Sub(p, c, d);
    return Dot(d, d);
}

double distPointTriangleSquared(const double p[3], const double a[3], const double b[3], const double c[3],
                                double nearest[3], bool ignoreDegenerate)
{
    constexpr double smallest = 1.1754943508222875e-38;
    double ab[3], ac[3], bc[3], n[3];
    Sub(b, a, ab);
    Sub(c, a, ac);
    Sub(c, b, bc);
    Cross(ab, ac, n);
    const double dn = Dot(n, n);
    if (-smallest < dn && dn < smallest) {
        if (!ignoreDegenerate) {
            HalfEdgeMessage("distPointTriangleSquared: Degenerated triangle !");
            return -1;
        }
        const double lab = Dot(ab, ab), lac = Dot(ac, ac), lbc = Dot(bc, bc);
        if (lab > lac && lab > lbc)
            return distPointSegmentSquared(p, a, b, nearest);
        if (lac > lab && lac > lbc)
            return distPointSegmentSquared(p, a, c, nearest);
        return distPointSegmentSquared(p, b, c, nearest);
    }
    double d[3], t[3], pb[3];
    Sub(p, a, d);
    Cross(d, n, t);
    Sub(p, b, pb);
    const double beta = -Dot(t, ac) / dn, gamma = Dot(t, ab) / dn;
    const double sab = Dot(ab, d) / Dot(ab, ab), sac = Dot(ac, d) / Dot(ac, ac), sbc = Dot(bc, pb) / Dot(bc, bc);
    double q[3];
    // the nearest point of edge A-B, A-C or B-C from its line parameter
    auto onAB = [&] { sab <= 0 ? Copy(a, q) : sab >= 1 ? Copy(b, q) : Along(a, ab, sab, q); };
    auto onAC = [&] { sac <= 0 ? Copy(a, q) : sac >= 1 ? Copy(c, q) : Along(a, ac, sac, q); };
    auto onBC = [&] { sbc >= 1 ? Copy(c, q) : sbc <= 0 ? Copy(b, q) : Along(b, bc, sbc, q); };
    if (beta < 0) {
        if (sac < 0)
            onAB();
        else if (sac > 1)
            onBC();
        else
            Along(a, ac, sac, q);
    } else if (gamma < 0) {
        if (sab < 0)
            onAC();
        else if (sab > 1)
            onBC();
        else
            Along(a, ab, sab, q);
    } else if (beta + gamma > 1) {
        if (sbc >= 1)
            onAC();
        else if (sbc <= 0)
            onAB();
        else
            Along(b, bc, sbc, q);
    } else {
        const double h = Dot(n, d) / dn;
        for (int k = 0; k < 3; ++k)
            q[k] = p[k] - n[k] * h;
    }
    Copy(q, nearest);
    double e[3];
    Sub(q, p, e);
    return Dot(e, e);
}
