#include "OrvanCAD/planar/ConcaveHull2D.h"

#include "OrvanCAD/planar/xRTree2D.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <queue>
#include <stdexcept>

namespace {
namespace concave_hull_detail {

// One element of the outline ring: the edge from its point to its successor's.
struct HullRingElement {
    xPoint2D point{};
    xBox2D edgeBox{};
    HullRingElement *previous = nullptr;
    HullRingElement *next = nullptr;
};

class HullRing
{
public:
    // Links a new element after the predecessor (none only for the first element).
    HullRingElement *Insert(const xPoint2D &point, HullRingElement *after)
    {
        if (!m_elements.empty() && !after)
            throw std::runtime_error("Once the list is non-empty you must specify where to insert");
        m_elements.push_back(std::make_unique<HullRingElement>());
        HullRingElement *e = m_elements.back().get();
        e->point = point;
        if (!after) {
            e->previous = e->next = e;
        } else {
            e->previous = after;
            e->next = after->next;
            after->next->previous = e;
            after->next = e;
        }
        return e;
    }

private:
    std::vector<std::unique_ptr<HullRingElement>> m_elements;
};

using PointTree = xRTree2D<xPoint2D>;
using EdgeTree = xRTree2D<HullRingElement *>;

xBox2D PointBox(const xPoint2D &p)
{
    return {p[0], p[1], p[0], p[1]};
}

xBox2D SpanBox(const xPoint2D &a, const xPoint2D &b)
{
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

void UpdateEdgeBox(HullRingElement *e)
{
    e->edgeBox = SpanBox(e->point, e->next->point);
}

double PointSegmentDistance2(const xPoint2D &p, const xPoint2D &s, const xPoint2D &e)
{
    double x = s[0], y = s[1];
    const double dx = e[0] - x, dy = e[1] - y;
    if (dx != 0.0 || dy != 0.0) {
        const double t = ((p[0] - x) * dx + (p[1] - y) * dy) / (dx * dx + dy * dy);
        if (t > 1.0) {
            x = e[0];
            y = e[1];
        } else if (t > 0.0) {
            x += dx * t;
            y += dy * t;
        }
    }
    return (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y);
}

double SegmentBoxDistance2(const xPoint2D &s, const xPoint2D &e, const xBox2D &box)
{
    const auto inside = [&](const xPoint2D &p) {
        return p[0] >= box[0] && p[0] <= box[2] && p[1] >= box[1] && p[1] <= box[3];
    };
    if (inside(s) || inside(e))
        return 0.0;
    const xPoint2D corners[4] = {{box[0], box[1]}, {box[2], box[1]}, {box[0], box[3]}, {box[2], box[3]}};
    // bottom, left, right, top
    const int sides[4][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}};
    double best = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double d = SegmentSegmentDistance2(s, e, corners[sides[k][0]], corners[sides[k][1]]);
        if (d == 0.0)
            return 0.0;
        best = k == 0 ? d : std::min(best, d);
    }
    return best;
}

double Orient(const xPoint2D &u, const xPoint2D &v, const xPoint2D &w)
{
    return (v[1] - u[1]) * (w[0] - v[0]) - (v[0] - u[0]) * (w[1] - v[1]);
}

bool NoIntersections(const EdgeTree &edges, const xPoint2D &a, const xPoint2D &b)
{
    for (const EdgeTree *leaf : edges.Intersection(SpanBox(a, b))) {
        const xPoint2D &p1 = leaf->GetPayload()->point, &q1 = leaf->GetPayload()->next->point;
        if (p1 != b && q1 != a && (Orient(p1, q1, a) > 0) != (Orient(p1, q1, b) > 0) &&
            (Orient(a, b, p1) > 0) != (Orient(a, b, q1) > 0))
            return false;
    }
    return true;
}

bool FindDigCandidate(const PointTree &points, const EdgeTree &edges, const xPoint2D &a, const xPoint2D &b,
                      const xPoint2D &c, const xPoint2D &d, double maxDist, xPoint2D &candidate)
{
    using Entry = std::pair<double, const PointTree *>;
    const auto farther = [](const Entry &x, const Entry &y) { return x.first > y.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(farther)> queue(farther);
    const PointTree *node = &points;
    for (;;) {
        for (const auto &child : node->GetChildren()) {
            const double distance = child->IsLeaf() ? PointSegmentDistance2(child->GetPayload(), b, c)
                                                    : SegmentBoxDistance2(b, c, child->GetBox());
            if (distance <= maxDist)
                queue.emplace(distance, child.get());
        }
        while (!queue.empty() && queue.top().second->IsLeaf()) {
            const Entry top = queue.top();
            queue.pop();
            const xPoint2D &p = top.second->GetPayload();
            if (top.first < PointSegmentDistance2(p, a, b) && top.first < PointSegmentDistance2(p, c, d) &&
                NoIntersections(edges, b, p) && NoIntersections(edges, c, p)) {
                candidate = p;
                return true;
            }
        }
        if (queue.empty())
            return false;
        node = queue.top().second;
        queue.pop();
    }
}

} // namespace concave_hull_detail
} // namespace

using namespace concave_hull_detail;

double SegmentSegmentDistance2(const xPoint2D &p0, const xPoint2D &p1, const xPoint2D &q0, const xPoint2D &q1)
{
    const double ux = p1[0] - p0[0], uy = p1[1] - p0[1];
    const double vx = q1[0] - q0[0], vy = q1[1] - q0[1];
    const double wx = p0[0] - q0[0], wy = p0[1] - q0[1];
    const double a = ux * ux + uy * uy, b = ux * vx + uy * vy, c = vx * vx + vy * vy;
    const double d = ux * wx + uy * wy, e = vx * wx + vy * wy;
    const double den = a * c - b * b;
    double sN, sD, tN, tD;
    if (den == 0.0) {
        sN = 0.0;
        sD = 1.0;
        tN = e;
        tD = c;
    } else {
        sN = b * e - c * d;
        sD = den;
        tN = a * e - b * d;
        tD = den;
        if (sN < 0.0) {
            sN = 0.0;
            tN = e;
            tD = c;
        } else if (sN > sD) {
            sN = sD;
            tN = e + b;
            tD = c;
        }
    }
    if (tN < 0.0) {
        tN = 0.0;
        if (-d < 0.0) {
            sN = 0.0;
        } else if (-d > a) {
            sN = sD;
        } else {
            sN = -d;
            sD = a;
        }
    } else if (tN > tD) {
        tN = tD;
        if (-d + b < 0.0) {
            sN = 0.0;
        } else if (-d + b > a) {
            sN = sD;
        } else {
            sN = -d + b;
            sD = a;
        }
    }
    const double s = sN == 0.0 ? 0.0 : sN / sD;
    const double t = tN == 0.0 ? 0.0 : tN / tD;
    const double dx = (q0[0] + t * vx) - (p0[0] + s * ux), dy = (q0[1] + t * vy) - (p0[1] + s * uy);
    return dx * dx + dy * dy;
}

std::vector<xPoint2D> ConcaveHull2D(const std::vector<xPoint2D> &points, const std::vector<std::uint64_t> &hullIndices,
                                    double concavity, double lengthThreshold)
{
    for (std::uint64_t index : hullIndices)
        if (index >= points.size())
            throw std::out_of_range("hull index outside the point list");
    if (hullIndices.size() == points.size()) {
        std::vector<xPoint2D> out;
        out.reserve(hullIndices.size());
        for (std::uint64_t index : hullIndices)
            out.push_back(points[index]);
        return out;
    }
    if (hullIndices.empty())
        return {};

    PointTree pointTree;
    for (const xPoint2D &p : points)
        pointTree.Insert(p, PointBox(p));
    HullRing ring;
    std::deque<HullRingElement *> queue;
    HullRingElement *head = nullptr;
    for (std::uint64_t index : hullIndices) {
        const xPoint2D &p = points[index];
        pointTree.Erase(p, PointBox(p));
        head = ring.Insert(p, head);
        queue.push_back(head);
    }
    EdgeTree edgeTree;
    for (HullRingElement *e : queue) {
        UpdateEdgeBox(e);
        edgeTree.Insert(e, e->edgeBox);
    }
    const double sqConcavity = concavity * concavity;
    const double sqThreshold = lengthThreshold * lengthThreshold;
    while (!queue.empty()) {
        HullRingElement *e = queue.front();
        queue.pop_front();
        const xPoint2D a = e->point, b = e->next->point;
        const double sqLen = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
        if (sqLen < sqThreshold)
            continue;
        const double maxDist = sqLen / sqConcavity;
        xPoint2D p{};
        if (!FindDigCandidate(pointTree, edgeTree, e->previous->point, a, b, e->next->next->point, maxDist, p))
            continue;
        const double toA = (p[0] - a[0]) * (p[0] - a[0]) + (p[1] - a[1]) * (p[1] - a[1]);
        const double toB = (p[0] - b[0]) * (p[0] - b[0]) + (p[1] - b[1]) * (p[1] - b[1]);
        if (std::min(toA, toB) > maxDist)
            continue;
        queue.push_back(e);
        HullRingElement *n = ring.Insert(p, e);
        queue.push_back(n);
        pointTree.Erase(p, PointBox(p));
        edgeTree.Erase(e, e->edgeBox);
        UpdateEdgeBox(e);
        UpdateEdgeBox(n);
        edgeTree.Insert(e, e->edgeBox);
        edgeTree.Insert(n, n->edgeBox);
    }
    std::vector<xPoint2D> out;
    const HullRingElement *e = head->next;
    do {
        out.push_back(e->point);
        e = e->next;
    } while (e != head->next);
    return out;
}
