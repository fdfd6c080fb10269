#include "OrvanCAD/milling/Contour.h"

#include <algorithm>
#include <cmath>

namespace {
namespace contour_detail {

enum Tag { Conic = 0, On = 1, Cubic = 2 };

int TagOf(char tag)
{
    const int t = static_cast<unsigned char>(tag) & 3;
    return t == 3 ? Cubic : t; // 3 is not a valid tag; treat it as cubic like the renderer
}

} // namespace contour_detail
} // namespace

Contour::Contour(const double *xy, const char *tags, unsigned length, unsigned bezierSteps)
{
    using namespace contour_detail;
    const unsigned steps = std::max(1u, bezierSteps);
    auto px = [xy, length](unsigned i) { return xy[2 * (i % length)]; };
    auto py = [xy, length](unsigned i) { return xy[2 * (i % length) + 1]; };
    auto tag = [tags, length](unsigned i) { return TagOf(tags[i % length]); };
    for (unsigned i = 0; i < length; ++i) {
        const unsigned prev = i + length - 1, next = i + 1;
        switch (tag(i)) {
        case On:
            AddPoint(px(i), py(i));
            break;
        case Conic: {
            double x0 = px(prev), y0 = py(prev);
            if (tag(prev) == Conic) {
                x0 = (px(i) + px(prev)) / 2.0;
                y0 = (py(i) + py(prev)) / 2.0;
                AddPoint(x0, y0);
            }
            double x2 = px(next), y2 = py(next);
            if (tag(next) == Conic) {
                x2 = (px(i) + px(next)) / 2.0;
                y2 = (py(i) + py(next)) / 2.0;
            }
            for (unsigned s = 1; s < steps; ++s) {
                const double t = static_cast<double>(s) / steps, u = 1.0 - t;
                AddPoint(u * u * x0 + 2 * u * t * px(i) + t * t * x2, u * u * y0 + 2 * u * t * py(i) + t * t * y2);
            }
            break;
        }
        case Cubic:
            if (tag(next) == Cubic) {
                const double x0 = px(prev), y0 = py(prev), x3 = px(i + 2), y3 = py(i + 2);
                for (unsigned s = 1; s < steps; ++s) {
                    const double t = static_cast<double>(s) / steps, u = 1.0 - t;
                    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                    AddPoint(b0 * x0 + b1 * px(i) + b2 * px(next) + b3 * x3,
                             b0 * y0 + b1 * py(i) + b2 * py(next) + b3 * y3);
                }
            }
            break;
        }
    }
    Measure();
}

void Contour::AddPoint(double x, double y)
{
    // A point equal to the last adds no edge.
    if (!Points.empty() && Points.back()[0] == x && Points.back()[1] == y)
        return;
    Points.push_back({x, y, 0.0});
}

void Contour::Measure()
{
    if (Points.size() > 1 && Points.front() == Points.back())
        Points.pop_back();
    if (Points.empty())
        return;
    Bounds = {Points[0][0], Points[0][1], Points[0][0], Points[0][1]};
    for (const Point &p : Points) {
        Bounds[0] = std::min(Bounds[0], p[0]);
        Bounds[1] = std::min(Bounds[1], p[1]);
        Bounds[2] = std::max(Bounds[2], p[0]);
        Bounds[3] = std::max(Bounds[3], p[1]);
    }
    // Sum of the signed turning angles: -2 pi for a clockwise loop, +2 pi otherwise.
    const std::size_t n = Points.size();
    double turning = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = Points[(i + n - 1) % n], &b = Points[i], &c = Points[(i + 1) % n];
        const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - b[0], vy = c[1] - b[1];
        turning += std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
    Clockwise = turning < 0.0;
}

void Contour::SetParity(int parity)
{
    const bool wantClockwise = parity % 2 == 0;
    if (wantClockwise != Clockwise) {
        std::reverse(Points.begin(), Points.end());
        Clockwise = wantClockwise;
    }
    const std::size_t n = Points.size();
    Outset.assign(n, Point{0.0, 0.0, 0.0});
    if (n < 2)
        return;
    // For a clockwise outer loop the filled area lies to the right of each edge, so the
    // left normal points out; a counter-clockwise hole has the filled area on its left
    // side and the outward (into the hole) direction on its right: the same left normal.
    auto leftNormal = [](const Point &a, const Point &b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double len = std::hypot(dx, dy);
        return len > 0.0 ? Point{-dy / len, dx / len, 0.0} : Point{0.0, 0.0, 0.0};
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = Points[(i + n - 1) % n], &b = Points[i], &c = Points[(i + 1) % n];
        const Point n1 = leftNormal(a, b), n2 = leftNormal(b, c);
        const double x = n1[0] + n2[0], y = n1[1] + n2[1];
        const double len = std::hypot(x, y);
        Outset[i] = len > 0.0 ? Point{x / len, y / len, 0.0} : n1;
    }
}
