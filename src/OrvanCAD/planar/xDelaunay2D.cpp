#include "OrvanCAD/planar/xDelaunay2D.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace {
namespace delaunay_detail {

constexpr double Epsilon = 2.220446049250313e-16;
constexpr std::uint64_t ParallelSortThreshold = 5000;

// True when p, q, r run counter-clockwise (y up).
bool Orient(double px, double py, double qx, double qy, double rx, double ry)
{
    return (qy - py) * (rx - qx) - (qx - px) * (ry - qy) < 0.0;
}

bool InCircle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py)
{
    const double dx = ax - px, dy = ay - py, ex = bx - px, ey = by - py, fx = cx - px, fy = cy - py;
    const double ap = dx * dx + dy * dy, bp = ex * ex + ey * ey, cp = fx * fx + fy * fy;
    return dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx) < 0.0;
}

// Offset of the circumcentre from a; false when the triangle is degenerate.
bool CircumOffset(double ax, double ay, double bx, double by, double cx, double cy, double &x, double &y)
{
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, den = dx * ey - dy * ex;
    x = (ey * bl - dy * cl) * 0.5 / den;
    y = (dx * cl - ex * bl) * 0.5 / den;
    return bl != 0.0 && cl != 0.0 && den != 0.0;
}

double CircumRadius2(double ax, double ay, double bx, double by, double cx, double cy)
{
    double x = 0.0, y = 0.0;
    if (!CircumOffset(ax, ay, bx, by, cx, cy, x, y))
        return std::numeric_limits<double>::max();
    const double r = x * x + y * y;
    return std::isfinite(r) ? r : std::numeric_limits<double>::max();
}

bool Same(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) <= Epsilon && std::fabs(y1 - y2) <= Epsilon;
}

} // namespace delaunay_detail
} // namespace

using namespace delaunay_detail;

void xDelaunay2D::Link(std::uint64_t a, std::uint64_t b)
{
    const auto set = [this](std::uint64_t at, std::uint64_t value) {
        if (at == halfEdges.size())
            halfEdges.push_back(value);
        else if (at < halfEdges.size())
            halfEdges[at] = value;
        else
            throw std::runtime_error("Cannot link edge");
    };
    set(a, b);
    if (b != Invalid)
        set(b, a);
}

std::uint64_t xDelaunay2D::AddTriangle(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t ta,
                                       std::uint64_t tb, std::uint64_t tc)
{
    const std::uint64_t t = triangles.size();
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
    Link(t, ta);
    Link(t + 1, tb);
    Link(t + 2, tc);
    return t;
}

std::uint64_t xDelaunay2D::Legalize(std::uint64_t a)
{
    std::uint64_t i = 0;
    edgeStack.clear();
    std::uint64_t ar = 0;
    for (;;) {
        const std::uint64_t b = halfEdges[a];
        const std::uint64_t a0 = 3 * (a / 3);
        ar = a0 + (a + 2) % 3;
        bool flipped = false;
        if (b != Invalid) {
            const std::uint64_t b0 = 3 * (b / 3);
            const std::uint64_t al = a0 + (a + 1) % 3;
            const std::uint64_t bl = b0 + (b + 2) % 3;
            const std::uint64_t p0 = triangles[ar], pr = triangles[a], pl = triangles[al], p1 = triangles[bl];
            if (InCircle(X(p0), Y(p0), X(pr), Y(pr), X(pl), Y(pl), X(p1), Y(p1))) {
                triangles[a] = p1;
                triangles[b] = p0;
                const std::uint64_t hbl = halfEdges[bl];
                if (hbl == Invalid) {
                    // The flipped edge was on the hull: repoint the hull triangle of its start.
                    std::uint64_t e = hullStart;
                    do {
                        if (hullTriangle[e] == bl) {
                            hullTriangle[e] = a;
                            break;
                        }
                        e = hullNext[e];
                    } while (e != hullStart);
                }
                Link(a, hbl);
                Link(b, halfEdges[ar]);
                Link(ar, bl);
                const std::uint64_t br = b0 + (b + 1) % 3;
                if (i < edgeStack.size())
                    edgeStack[i] = br;
                else
                    edgeStack.push_back(br);
                ++i;
                flipped = true;
            }
        }
        if (flipped)
            continue;
        if (i == 0)
            break;
        a = edgeStack[--i];
    }
    return ar;
}

std::uint64_t xDelaunay2D::HashKey(double x, double y) const
{
    const double dx = x - centerX, dy = y - centerY;
    const double sum = std::fabs(dx) + std::fabs(dy);
    const double p = sum > 0.0 ? dx / sum : 0.0; // the circumcentre itself: bucket of angle 0.25
    const double angle = dy > 0.0 ? (3.0 - p) * 0.25 : (1.0 + p) * 0.25;
    const double scaled = std::floor(angle * static_cast<double>(hashSize));
    std::uint64_t key = scaled > 0.0 ? static_cast<std::uint64_t>(scaled) : 0;
    if (key >= hashSize)
        key %= hashSize;
    return key;
}

bool xDelaunay2D::CompareByDistance(std::uint64_t i, std::uint64_t j) const
{
    const double di = (X(i) - centerX) * (X(i) - centerX) + (Y(i) - centerY) * (Y(i) - centerY);
    const double dj = (X(j) - centerX) * (X(j) - centerX) + (Y(j) - centerY) * (Y(j) - centerY);
    const double d = di - dj;
    if (d != 0.0)
        return d < 0.0;
    if (X(i) != X(j))
        return X(i) < X(j);
    return Y(i) < Y(j);
}

xDelaunay2D::xDelaunay2D(const std::vector<double> &coords) : coordinates(coords)
{
    const std::uint64_t n = coordinates.size() / 2;
    if (n < 3)
        throw std::runtime_error("not triangulation");
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    std::vector<std::uint64_t> ids(n);
    for (std::uint64_t i = 0; i < n; ++i) {
        minX = std::min(minX, X(i));
        minY = std::min(minY, Y(i));
        maxX = std::max(maxX, X(i));
        maxY = std::max(maxY, Y(i));
        ids[i] = i;
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;

    std::uint64_t i0 = Invalid, i1 = Invalid, i2 = Invalid;
    double best = std::numeric_limits<double>::max();
    for (std::uint64_t i = 0; i < n; ++i) {
        const double d = (X(i) - cx) * (X(i) - cx) + (Y(i) - cy) * (Y(i) - cy);
        if (i0 == Invalid || d < best) {
            i0 = i;
            best = d;
        }
    }
    best = std::numeric_limits<double>::max();
    for (std::uint64_t i = 0; i < n; ++i) {
        if (i == i0)
            continue;
        const double d = (X(i) - X(i0)) * (X(i) - X(i0)) + (Y(i) - Y(i0)) * (Y(i) - Y(i0));
        if (d > 0.0 && d < best) {
            i1 = i;
            best = d;
        }
    }
    if (i1 == Invalid)
        throw std::runtime_error("not triangulation");
    double minRadius = std::numeric_limits<double>::max();
    for (std::uint64_t i = 0; i < n; ++i) {
        if (i == i0 || i == i1)
            continue;
        const double r = CircumRadius2(X(i0), Y(i0), X(i1), Y(i1), X(i), Y(i));
        if (r < minRadius) {
            i2 = i;
            minRadius = r;
        }
    }
    if (i2 == Invalid)
        throw std::runtime_error("not triangulation");
    if (Orient(X(i0), Y(i0), X(i1), Y(i1), X(i2), Y(i2)))
        std::swap(i1, i2);
    double ox = 0.0, oy = 0.0;
    CircumOffset(X(i0), Y(i0), X(i1), Y(i1), X(i2), Y(i2), ox, oy);
    centerX = X(i0) + ox;
    centerY = Y(i0) + oy;

    const auto less = [this](std::uint64_t a, std::uint64_t b) { return CompareByDistance(a, b); };
    if (n >= ParallelSortThreshold)
        tbb::parallel_sort(ids.begin(), ids.end(), less);
    else
        std::sort(ids.begin(), ids.end(), less);

    hashSize = static_cast<std::uint64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    edgeHash.assign(hashSize, Invalid);
    hullPrevious.assign(n, 0);
    hullNext.assign(n, 0);
    hullTriangle.assign(n, 0);

    hullStart = i0;
    hullNext[i0] = hullPrevious[i2] = i1;
    hullNext[i1] = hullPrevious[i0] = i2;
    hullNext[i2] = hullPrevious[i1] = i0;
    hullTriangle[i0] = 0;
    hullTriangle[i1] = 1;
    hullTriangle[i2] = 2;
    edgeHash[HashKey(X(i0), Y(i0))] = i0;
    edgeHash[HashKey(X(i1), Y(i1))] = i1;
    edgeHash[HashKey(X(i2), Y(i2))] = i2;

    const std::uint64_t maxTriangles = n < 3 ? 1 : 2 * n - 5;
    triangles.reserve(3 * maxTriangles);
    halfEdges.reserve(3 * maxTriangles);
    AddTriangle(i0, i1, i2, Invalid, Invalid, Invalid);

    double xp = std::numeric_limits<double>::quiet_NaN(), yp = xp;
    for (std::uint64_t k = 0; k < n; ++k) {
        const std::uint64_t i = ids[k];
        const double x = X(i), y = Y(i);
        if (k > 0 && Same(x, y, xp, yp))
            continue;
        xp = x;
        yp = y;
        if (Same(x, y, X(i0), Y(i0)) || Same(x, y, X(i1), Y(i1)) || Same(x, y, X(i2), Y(i2)))
            continue;

        std::uint64_t start = Invalid;
        const std::uint64_t key = HashKey(x, y);
        for (std::uint64_t j = 0; j < hashSize; ++j) {
            const std::uint64_t s = edgeHash[(key + j) % hashSize];
            if (s != Invalid && s != hullNext[s]) {
                start = s;
                break;
            }
        }
        if (start == Invalid)
            continue;
        start = hullPrevious[start];
        std::uint64_t e = start, q = 0;
        bool visible = true;
        while (q = hullNext[e], !Orient(x, y, X(e), Y(e), X(q), Y(q))) {
            e = q;
            if (e == start) {
                visible = false;
                break;
            }
        }
        if (!visible)
            continue; // a near-duplicate sees no hull edge

        std::uint64_t t = AddTriangle(e, i, hullNext[e], Invalid, Invalid, hullTriangle[e]);
        hullTriangle[i] = Legalize(t + 2);
        hullTriangle[e] = t;

        std::uint64_t nx = hullNext[e];
        while (q = hullNext[nx], Orient(x, y, X(nx), Y(nx), X(q), Y(q))) {
            t = AddTriangle(nx, i, q, hullTriangle[i], Invalid, hullTriangle[nx]);
            hullTriangle[i] = Legalize(t + 2);
            hullNext[nx] = nx;
            nx = q;
        }
        if (e == start) {
            while (q = hullPrevious[e], Orient(x, y, X(q), Y(q), X(e), Y(e))) {
                t = AddTriangle(q, i, e, Invalid, hullTriangle[e], hullTriangle[q]);
                Legalize(t + 2);
                hullTriangle[q] = t;
                hullNext[e] = e;
                e = q;
            }
        }
        hullPrevious[i] = e;
        hullStart = e;
        hullPrevious[nx] = i;
        hullNext[e] = i;
        hullNext[i] = nx;
        edgeHash[HashKey(x, y)] = i;
        edgeHash[HashKey(X(e), Y(e))] = e;
    }
}
