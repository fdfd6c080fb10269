#include "OrvanCAD/meshalgo/xEarcut.h"

#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace {
namespace earcut_detail {

struct Node {
    std::int64_t index; // into the concatenated rings
    double x, y;
    std::uint32_t z = 0;
    Node *prev = nullptr, *next = nullptr;
    Node *prevZ = nullptr, *nextZ = nullptr;
};

// > 0 when p, q, r turn counter-clockwise
inline double Cross(const Node *p, const Node *q, const Node *r)
{
    return (q->x - p->x) * (r->y - p->y) - (q->y - p->y) * (r->x - p->x);
}

inline bool Same(const Node *a, const Node *b)
{
    return a->x == b->x && a->y == b->y;
}

inline int Sign(double v)
{
    return (v > 0) - (v < 0);
}

// p on or inside triangle a, b, c (either winding)
inline bool InTriangle(const Node *a, const Node *b, const Node *c, const Node *p)
{
    const double u = Cross(a, b, p), v = Cross(b, c, p), w = Cross(c, a, p);
    return (u >= 0 && v >= 0 && w >= 0) || (u <= 0 && v <= 0 && w <= 0);
}

// q on segment p-r, given the three are collinear
inline bool OnSegment(const Node *p, const Node *q, const Node *r)
{
    return q->x <= std::max(p->x, r->x) && q->x >= std::min(p->x, r->x) && q->y <= std::max(p->y, r->y) &&
           q->y >= std::min(p->y, r->y);
}

bool Intersects(const Node *p1, const Node *q1, const Node *p2, const Node *q2)
{
    const int o1 = Sign(Cross(p1, q1, p2)), o2 = Sign(Cross(p1, q1, q2));
    const int o3 = Sign(Cross(p2, q2, p1)), o4 = Sign(Cross(p2, q2, q1));
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && OnSegment(p1, p2, q1)) || (o2 == 0 && OnSegment(p1, q2, q1)) ||
           (o3 == 0 && OnSegment(p2, p1, q2)) || (o4 == 0 && OnSegment(p2, q1, q2));
}

// Does the direction from a to b leave a into the polygon's interior?
bool LocallyInside(const Node *a, const Node *b)
{
    if (Cross(a->prev, a, a->next) > 0)
        return Cross(a->prev, a, b) >= 0 && Cross(a, a->next, b) >= 0;
    return Cross(a->prev, a, b) > 0 || Cross(a, a->next, b) > 0;
}

class Triangulator
{
  public:
    explicit Triangulator(const std::vector<xEarcutRing> &rings) : m_rings(rings) {}

    std::vector<std::int64_t> Run();

  private:
    Node *NewNode(std::int64_t index, double x, double y);
    Node *NewNodeAfter(const Node *copy, Node *last);
    Node *LinkRing(size_t ring, std::int64_t offset, bool counterClockwise);
    static void Remove(Node *p);
    Node *Filter(Node *start, Node *end = nullptr);
    Node *JoinHoles(Node *outline, std::vector<Node *> &holes);
    Node *FindBridge(const Node *hole, Node *outline);
    Node *Split(Node *a, Node *b);
    void IndexCurve(Node *start);
    bool IsEar(const Node *ear) const;
    bool IsEarHashed(const Node *ear) const;
    bool Blocks(const Node *p, const Node *a, const Node *b, const Node *c) const;
    void ClipEars(Node *start);
    Node *CureLocalCrossings(Node *start);
    bool SplitAtDiagonal(Node *start);
    bool IsValidDiagonal(const Node *a, const Node *b);
    bool CrossesPolygon(const Node *a, const Node *b);
    bool MiddleInside(const Node *a, const Node *b);
    void Emit(const Node *a, const Node *b, const Node *c);
    std::uint32_t Morton(double x, double y) const;

    const std::vector<xEarcutRing> &m_rings;
    std::deque<Node> m_nodes; // stable addresses
    std::vector<std::int64_t> m_triangles;
    std::vector<std::pair<Node *, int>> m_jobs; // a list and the pass it starts in
    bool m_hashed = false, m_flip = false;
    double m_minX = 0, m_minY = 0, m_scale = 0;
    long long m_budget = 0; // edge visits left for the diagonal search
};

Node *Triangulator::NewNode(std::int64_t index, double x, double y)
{
    m_nodes.push_back(Node{index, x, y});
    return &m_nodes.back();
}

// Inserts a node with copy's data after last (or as a one-node list when last is null).
Node *Triangulator::NewNodeAfter(const Node *copy, Node *last)
{
    Node *p = NewNode(copy->index, copy->x, copy->y);
    if (!last) {
        p->prev = p->next = p;
    } else {
        p->next = last->next;
        p->prev = last;
        last->next->prev = p;
        last->next = p;
    }
    return p;
}

Node *Triangulator::LinkRing(size_t ring, std::int64_t offset, bool counterClockwise)
{
    const xEarcutRing &points = m_rings[ring];
    const size_t n = points.size();
    double area = 0;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        area += (points[j][0] - points[i][0]) * (points[i][1] + points[j][1]);
    const bool reverse = (area > 0) != counterClockwise; // area > 0: counter-clockwise
    Node *last = nullptr;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = reverse ? n - 1 - k : k;
        Node point{offset + static_cast<std::int64_t>(i), points[i][0], points[i][1]};
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            continue;
        if (last && Same(last, &point))
            continue;
        last = NewNodeAfter(&point, last);
    }
    if (last && last != last->next && Same(last, last->next)) {
        Node *first = last->next;
        Remove(last);
        last = first;
    }
    return last;
}

void Triangulator::Remove(Node *p)
{
    p->next->prev = p->prev;
    p->prev->next = p->next;
    if (p->prevZ)
        p->prevZ->nextZ = p->nextZ;
    if (p->nextZ)
        p->nextZ->prevZ = p->prevZ;
}

// Drops repeated and collinear vertices between start and end (the whole list by default).
Node *Triangulator::Filter(Node *start, Node *end)
{
    if (!start)
        return start;
    if (!end)
        end = start;
    Node *p = start;
    bool again;
    do {
        again = false;
        if (p != p->next && (Same(p, p->next) || Cross(p->prev, p, p->next) == 0)) {
            Remove(p);
            p = end = p->prev;
            if (p == p->next)
                break;
            again = true;
        } else {
            p = p->next;
        }
    } while (again || p != end);
    return end;
}

// Joins a and b by a diagonal, splitting one list in two or merging two lists into one;
// returns b's copy, which lies on the list that does not hold a.
Node *Triangulator::Split(Node *a, Node *b)
{
    Node *a2 = NewNode(a->index, a->x, a->y), *b2 = NewNode(b->index, b->x, b->y);
    Node *an = a->next, *bp = b->prev;
    a->next = b;
    b->prev = a;
    a2->next = an;
    an->prev = a2;
    b2->next = a2;
    a2->prev = b2;
    bp->next = b2;
    b2->prev = bp;
    return b2;
}

// The outline vertex that a hole's leftmost vertex can be joined to, or null.
Node *Triangulator::FindBridge(const Node *hole, Node *outline)
{
    const double hx = hole->x, hy = hole->y;
    double qx = -INFINITY;
    Node *m = nullptr;
    Node *p = outline;
    // nearest crossing of the ray to the left with an edge running downwards
    do {
        if (hy <= p->y && hy >= p->next->y && p->next->y != p->y) {
            const double x = p->x + (hy - p->y) * (p->next->x - p->x) / (p->next->y - p->y);
            if (x <= hx && x > qx) {
                qx = x;
                if (x == hx) {
                    if (hy == p->y)
                        return p;
                    if (hy == p->next->y)
                        return p->next;
                }
                m = p->x < p->next->x ? p : p->next;
            }
        }
        p = p->next;
    } while (p != outline);
    if (!m)
        return nullptr;
    if (hx == qx)
        return m; // the hole touches the edge: any end will do
    // Outline vertices inside the triangle (hole, crossing, m) would hide m; take the one
    // at the smallest angle to the ray instead.
    const Node *stop = m;
    const Node h{0, hx, hy}, q{0, qx, hy}, corner{0, m->x, m->y};
    double best = INFINITY;
    p = m;
    do {
        if (hx >= p->x && p->x >= corner.x && hx != p->x && InTriangle(&h, &q, &corner, p)) {
            const double slope = std::fabs(hy - p->y) / (hx - p->x);
            if (LocallyInside(p, hole) && (slope < best || (slope == best && p->x > m->x))) {
                m = p;
                best = slope;
            }
        }
        p = p->next;
    } while (p != stop);
    return m;
}

Node *Triangulator::JoinHoles(Node *outline, std::vector<Node *> &holes)
{
    auto leftmost = [](const Node *a, const Node *b) {
        if (a->x != b->x)
            return a->x < b->x;
        if (a->y != b->y)
            return a->y < b->y;
        return a->index < b->index;
    };
    if (holes.size() >= 5000)
        tbb::parallel_sort(holes.begin(), holes.end(), leftmost);
    else
        std::sort(holes.begin(), holes.end(), leftmost);
    for (Node *hole : holes) {
        Node *bridge = FindBridge(hole, outline);
        if (!bridge)
            continue; // a hole outside the outline is left out
        Node *back = Split(bridge, hole);
        Filter(back, back->next);
        outline = Filter(bridge, bridge->next);
    }
    return outline;
}

std::uint32_t Triangulator::Morton(double x, double y) const
{
    auto spread = [](std::uint32_t v) {
        v = (v | (v << 8)) & 0x00FF00FFu;
        v = (v | (v << 4)) & 0x0F0F0F0Fu;
        v = (v | (v << 2)) & 0x33333333u;
        v = (v | (v << 1)) & 0x55555555u;
        return v;
    };
    const auto ix = static_cast<std::uint32_t>(std::clamp((x - m_minX) * m_scale, 0.0, 32767.0));
    const auto iy = static_cast<std::uint32_t>(std::clamp((y - m_minY) * m_scale, 0.0, 32767.0));
    return spread(ix) | (spread(iy) << 1);
}

// Orders one list's vertices by Morton code in the prevZ / nextZ links.
void Triangulator::IndexCurve(Node *start)
{
    std::vector<Node *> nodes;
    Node *p = start;
    do {
        p->z = Morton(p->x, p->y);
        nodes.push_back(p);
        p = p->next;
    } while (p != start);
    std::sort(nodes.begin(), nodes.end(), [](const Node *a, const Node *b) { return a->z < b->z; });
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->prevZ = i ? nodes[i - 1] : nullptr;
        nodes[i]->nextZ = i + 1 < nodes.size() ? nodes[i + 1] : nullptr;
    }
}

// A reflex (or flat) vertex other than the corners inside triangle a, b, c keeps it from
// being an ear. Copies of a corner made by a bridge or a split do not count.
inline bool Triangulator::Blocks(const Node *p, const Node *a, const Node *b, const Node *c) const
{
    return p != a && p != b && p != c && !Same(p, a) && !Same(p, c) && InTriangle(a, b, c, p) &&
           Cross(p->prev, p, p->next) <= 0;
}

bool Triangulator::IsEar(const Node *ear) const
{
    const Node *a = ear->prev, *b = ear, *c = ear->next;
    if (Cross(a, b, c) <= 0)
        return false;
    for (const Node *p = c->next; p != a; p = p->next)
        if (Blocks(p, a, b, c))
            return false;
    return true;
}

bool Triangulator::IsEarHashed(const Node *ear) const
{
    const Node *a = ear->prev, *b = ear, *c = ear->next;
    if (Cross(a, b, c) <= 0)
        return false;
    const double minX = std::min({a->x, b->x, c->x}), minY = std::min({a->y, b->y, c->y});
    const double maxX = std::max({a->x, b->x, c->x}), maxY = std::max({a->y, b->y, c->y});
    const std::uint32_t minZ = Morton(minX, minY), maxZ = Morton(maxX, maxY);
    for (const Node *p = ear->prevZ; p && p->z >= minZ; p = p->prevZ)
        if (Blocks(p, a, b, c))
            return false;
    for (const Node *p = ear->nextZ; p && p->z <= maxZ; p = p->nextZ)
        if (Blocks(p, a, b, c))
            return false;
    return true;
}

void Triangulator::Emit(const Node *a, const Node *b, const Node *c)
{
    if (m_flip)
        std::swap(a, c);
    m_triangles.push_back(a->index);
    m_triangles.push_back(b->index);
    m_triangles.push_back(c->index);
}

// Cuts off pairs of edges that cross each other next to a vertex.
Node *Triangulator::CureLocalCrossings(Node *start)
{
    Node *p = start;
    do {
        Node *a = p->prev, *b = p->next->next;
        if (!Same(a, b) && Intersects(a, p, p->next, b) && LocallyInside(a, b) && LocallyInside(b, a)) {
            Emit(a, p, b);
            Node *n = p->next;
            Remove(p);
            Remove(n);
            p = start = b;
        }
        p = p->next;
    } while (p != start);
    return Filter(p);
}

bool Triangulator::CrossesPolygon(const Node *a, const Node *b)
{
    const Node *p = a;
    do {
        --m_budget;
        if (p->index != a->index && p->next->index != a->index && p->index != b->index &&
            p->next->index != b->index && Intersects(p, p->next, a, b))
            return true;
        p = p->next;
    } while (p != a);
    return false;
}

// Even-odd test of the diagonal's midpoint.
bool Triangulator::MiddleInside(const Node *a, const Node *b)
{
    const double px = (a->x + b->x) / 2, py = (a->y + b->y) / 2;
    bool inside = false;
    const Node *p = a;
    do {
        --m_budget;
        if (((p->y > py) != (p->next->y > py)) && p->next->y != p->y &&
            (px < (p->next->x - p->x) * (py - p->y) / (p->next->y - p->y) + p->x))
            inside = !inside;
        p = p->next;
    } while (p != a);
    return inside;
}

bool Triangulator::IsValidDiagonal(const Node *a, const Node *b)
{
    if (a->next->index == b->index || a->prev->index == b->index || CrossesPolygon(a, b))
        return false;
    if (LocallyInside(a, b) && LocallyInside(b, a) && MiddleInside(a, b))
        return Cross(a->prev, a, b->prev) != 0 || Cross(a, b->prev, b) != 0; // no opposite sectors
    // a zero-length diagonal between two reflex copies of one point
    return Same(a, b) && Cross(a->prev, a, a->next) < 0 && Cross(b->prev, b, b->next) < 0;
}

bool Triangulator::SplitAtDiagonal(Node *start)
{
    Node *a = start;
    do {
        for (Node *b = a->next->next; b != a->prev; b = b->next) {
            if (m_budget <= 0)
                return false;
            if (a->index != b->index && IsValidDiagonal(a, b)) {
                Node *c = Split(a, b);
                a = Filter(a, a->next);
                c = Filter(c, c->next);
                m_jobs.emplace_back(a, 0);
                m_jobs.emplace_back(c, 0);
                return true;
            }
        }
        a = a->next;
    } while (a != start);
    return false;
}

// Pass 0 cuts ears; pass 1 first drops flat and repeated vertices; pass 2 first cures
// local crossings; after that the list is split.
void Triangulator::ClipEars(Node *ear)
{
    m_jobs.emplace_back(ear, 0);
    while (!m_jobs.empty()) {
        auto [start, pass] = m_jobs.back();
        m_jobs.pop_back();
        ear = start;
        if (!ear || ear->prev == ear->next)
            continue;
        if (pass == 0 && m_hashed)
            IndexCurve(ear);
        Node *stop = ear;
        while (ear->prev != ear->next) {
            Node *prev = ear->prev, *next = ear->next;
            if (m_hashed ? IsEarHashed(ear) : IsEar(ear)) {
                Emit(prev, ear, next);
                Remove(ear);
                ear = stop = next->next; // skipping next avoids slivers
                continue;
            }
            ear = next;
            if (ear == stop) {
                if (pass == 0)
                    m_jobs.emplace_back(Filter(ear), 1);
                else if (pass == 1)
                    m_jobs.emplace_back(CureLocalCrossings(Filter(ear)), 2);
                else
                    SplitAtDiagonal(ear);
                break;
            }
        }
    }
}

std::vector<std::int64_t> Triangulator::Run()
{
    if (m_rings.empty() || m_rings[0].size() < 3)
        return {};
    double area = 0;
    const xEarcutRing &outline = m_rings[0];
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        area += (outline[j][0] - outline[i][0]) * (outline[i][1] + outline[j][1]);
    m_flip = area < 0; // the outline runs clockwise: so do its triangles
    Node *start = LinkRing(0, 0, true);
    if (!start || start->next == start->prev)
        return {};
    std::int64_t offset = static_cast<std::int64_t>(outline.size());
    size_t count = m_nodes.size();
    std::vector<Node *> holes;
    for (size_t r = 1; r < m_rings.size(); ++r) {
        Node *list = m_rings[r].empty() ? nullptr : LinkRing(r, offset, false);
        offset += static_cast<std::int64_t>(m_rings[r].size());
        if (!list)
            continue;
        count += m_rings[r].size();
        Node *left = list, *p = list;
        do {
            if (p->x < left->x || (p->x == left->x && p->y < left->y))
                left = p;
            p = p->next;
        } while (p != list);
        holes.push_back(left);
    }
    if (!holes.empty())
        start = JoinHoles(start, holes);
    m_hashed = count > 80;
    if (m_hashed) {
        double maxX = -INFINITY, maxY = -INFINITY;
        m_minX = m_minY = INFINITY;
        for (const Node &node : m_nodes) {
            m_minX = std::min(m_minX, node.x);
            m_minY = std::min(m_minY, node.y);
            maxX = std::max(maxX, node.x);
            maxY = std::max(maxY, node.y);
        }
        const double size = std::max(maxX - m_minX, maxY - m_minY);
        m_scale = size > 0 ? 32767.0 / size : 0.0;
    }
    // The diagonal search is cubic at worst: bound it for degenerate input.
    const double n = static_cast<double>(count);
    m_budget = static_cast<long long>(std::min(4e8, 200.0 * n * n + 1e6));
    m_triangles.reserve(3 * count);
    ClipEars(start);
    return std::move(m_triangles);
}

} // namespace earcut_detail
} // namespace

std::vector<std::int64_t> Earcut(const std::vector<xEarcutRing> &rings)
{
    return earcut_detail::Triangulator(rings).Run();
}
