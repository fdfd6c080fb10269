#include "triangulator.h"

#include "exception.h"
#include "hole_bridging.h"
#include "mesh.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace carve::triangulate {
namespace {

struct EarVertex
{
    EarVertex *previous = nullptr;
    EarVertex *next = nullptr;
    Vector2 point;
    std::uint64_t index = 0;
    double earScore = 0.0;
    bool convexCorner = false;
    bool clipFailed = false;

    bool isCandidate() const { return convexCorner && !clipFailed; }
};

// Strict left turn a -> b -> c, computed from a base chosen by the records' indices so
// that every rotation of the same three records gives the same answer and a swap the
// opposite one.
bool turnsLeft(const EarVertex *a, const EarVertex *b, const EarVertex *c)
{
    const std::uint64_t ia = a->index, ib = b->index, ic = c->index;
    const EarVertex *base, *s, *t;
    if ((ia < ib && ib < ic) || (ib < ia && ia < ic))
        base = c, s = a, t = b;
    else if ((ia < ic && ic < ib) || (ic < ia && ia < ib))
        base = b, s = c, t = a;
    else
        base = a, s = b, t = c;
    const Vector2 &o = base->point;
    return (s->point.x - o.x) * (t->point.y - o.y) - (s->point.y - o.y) * (t->point.x - o.x) > 0.0;
}

double distance(const Vector2 &p, const Vector2 &q) { return std::sqrt(length2(p - q)); }

// 1 for an equilateral triangle, 0 for a flat one, slightly negative for a right turn.
double earQuality(const EarVertex *a, const EarVertex *b, const EarVertex *c)
{
    if (!turnsLeft(a, b, c))
        return -0.00001;
    const double e1 = distance(c->point, b->point);
    const double e2 = distance(a->point, c->point);
    const double e3 = distance(b->point, a->point);
    if (e1 < 1e-10 || e2 < 1e-10 || e3 < 1e-10)
        return 0.0;
    const double q = std::min({(e3 + e2) / e1, (e3 + e1) / e2, (e2 + e1) / e3}) - 1.0;
    return std::max(q, 0.0);
}

double computeEarScore(const EarVertex *v)
{
    const EarVertex *p = v->previous;
    const EarVertex *n = v->next;
    return earQuality(p, v, n) + 0.2 * std::max(earQuality(p->previous, p, n), earQuality(p, n, n->next));
}

// No non-convex record lies in or on the triangle previous, v, next.
bool earIsEmpty(const EarVertex *v)
{
    const EarVertex *p = v->previous;
    const EarVertex *n = v->next;
    for (const EarVertex *r = n->next; r != p; r = r->next)
    {
        if (r->convexCorner || r->point == p->point || r->point == n->point)
            continue;
        if (r->point == v->point)
        {
            const bool nextAtP = r->next->point == p->point;
            const bool prevAtN = r->previous->point == n->point;
            if (nextAtP && prevAtN)
                return false; // the mirrored corner of a bridge
            if (nextAtP || prevAtN)
                continue;
        }
        if (!turnsLeft(p, n, r) && !turnsLeft(v, p, r) && !turnsLeft(n, v, r))
            return false;
    }
    return true;
}

class Clipper
{
public:
    explicit Clipper(std::vector<TriangleIndices> &triangles) : triangles_(triangles) {}

    EarVertex *makeLoop(const std::vector<Vector2> &points)
    {
        const size_t n = points.size();
        for (size_t i = 0; i < n; ++i)
        {
            EarVertex &r = records_.emplace_back();
            r.point = points[i];
            r.index = i;
        }
        for (size_t i = 0; i < n; ++i)
        {
            records_[i].next = &records_[(i + 1) % n];
            records_[i].previous = &records_[(i + n - 1) % n];
        }
        for (size_t i = 0; i < n; ++i)
        {
            EarVertex &r = records_[i];
            r.earScore = computeEarScore(&r);
            r.convexCorner = turnsLeft(r.previous, &r, r.next);
            r.clipFailed = false;
        }
        return &records_[0];
    }

    size_t dropDegenerateVertices(EarVertex *&start)
    {
        size_t removed = 0;
        size_t m = countLoop(start);
        EarVertex *v = start;
        while (m >= 4)
        {
            EarVertex *w = v->next;
            bool remove = false;
            if (w->point == v->point)
                remove = true;
            else if (!(w->next->point == v->point))
                remove = false;
            else
            {
                const EarVertex *y = w->next->next;
                if (y->point == w->point)
                    remove = true;
                else
                    remove = !insideCornerAngle(y->point, v->point, v->previous->point, w->point);
            }
            if (remove)
            {
                emit(v, w, w->next);
                unlink(w, start);
                --m;
                ++removed;
            }
            else
                v = v->next;
            if (v == start)
                break;
        }
        return removed;
    }

    bool clipEars(EarVertex *start)
    {
        std::vector<EarVertex *> heap;
        size_t m = countLoop(start);
        {
            EarVertex *r = start;
            do
            {
                if (r->isCandidate())
                    heap.push_back(r);
                r = r->next;
            } while (r != start);
            std::make_heap(heap.begin(), heap.end(), byScore);
        }

        while (m > 3)
        {
            if (heap.empty())
                return fallback(start, m);
            EarVertex *v = popTop(heap);
            if (!earIsEmpty(v))
            {
                v->clipFailed = true;
                continue;
            }
            // Clip chain: clip v, then the better new neighbour while it is a good ear.
            while (v)
            {
                EarVertex *nx = v->next;
                EarVertex *pv = v->previous;
                emit(pv, v, nx);
                unlink(v, start);
                if (--m == 3)
                    break;
                update(nx, heap);
                update(pv, heap);
                EarVertex *first = pv->earScore > nx->earScore ? pv : nx;
                EarVertex *second = first == pv ? nx : pv;
                v = nullptr;
                for (EarVertex *u : {first, second})
                {
                    if (u->earScore > 0.25 && u->isCandidate() && earIsEmpty(u))
                    {
                        promote(u, heap);
                        v = u;
                        break;
                    }
                }
            }
        }
        if (m == 3)
            emit(start, start->next, start->next->next);
        return true;
    }

    bool failedWithArea() const { return failedWithArea_; }

private:
    static bool byScore(const EarVertex *a, const EarVertex *b) { return a->earScore < b->earScore; }

    static size_t countLoop(const EarVertex *start)
    {
        size_t m = 0;
        const EarVertex *r = start;
        do
        {
            ++m;
            r = r->next;
        } while (r != start);
        return m;
    }

    void emit(const EarVertex *a, const EarVertex *b, const EarVertex *c)
    {
        triangles_.push_back({static_cast<std::uint32_t>(a->index), static_cast<std::uint32_t>(b->index),
                              static_cast<std::uint32_t>(c->index)});
    }

    static void unlink(EarVertex *v, EarVertex *&start)
    {
        if (v == start)
            start = v->next;
        v->previous->next = v->next;
        v->next->previous = v->previous;
        v->previous = v->next = nullptr;
    }

    static EarVertex *popTop(std::vector<EarVertex *> &heap)
    {
        std::pop_heap(heap.begin(), heap.end(), byScore);
        EarVertex *top = heap.back();
        heap.pop_back();
        return top;
    }

    // Takes u out of the heap by lifting it to the top; its score is left as it was.
    static void takeOut(EarVertex *u, std::vector<EarVertex *> &heap)
    {
        const double kept = u->earScore;
        if (heap.front() != u)
        {
            u->earScore = heap.front()->earScore + 1.0;
            std::make_heap(heap.begin(), heap.end(), byScore);
        }
        popTop(heap);
        u->earScore = kept;
    }

    static void promote(EarVertex *u, std::vector<EarVertex *> &heap) { takeOut(u, heap); }

    static void update(EarVertex *u, std::vector<EarVertex *> &heap)
    {
        const bool wasCandidate = u->isCandidate();
        const double oldScore = u->earScore;
        const double score = computeEarScore(u);
        u->convexCorner = turnsLeft(u->previous, u, u->next);
        u->clipFailed = false;
        const bool isCandidate = u->isCandidate();
        if (wasCandidate && isCandidate)
        {
            if (score != oldScore)
            {
                u->earScore = score;
                std::make_heap(heap.begin(), heap.end(), byScore);
            }
        }
        else if (wasCandidate)
            takeOut(u, heap);
        else if (isCandidate)
        {
            heap.push_back(u);
            std::push_heap(heap.begin(), heap.end(), byScore);
        }
    }

    bool fallback(EarVertex *&start, size_t &m)
    {
        m -= dropDegenerateVertices(start);
        if (m <= 3)
        {
            if (m == 3)
                emit(start, start->next, start->next->next);
            return true;
        }
        EarVertex *a = nullptr, *b = nullptr;
        if (!chooseSplitDiagonal(start, a, b))
        {
            noteUncovered(start);
            return false;
        }
        EarVertex *a2 = &records_.emplace_back(*a);
        EarVertex *b2 = &records_.emplace_back(*b);
        a2->next->previous = a2;
        b2->previous->next = b2;
        a2->previous = b2;
        b2->next = a2;
        a->next = b;
        b->previous = a;
        const bool first = clipEars(a);
        const bool second = clipEars(a2);
        return first && second;
    }

    // Records whether the rest left uncovered has any area: a fan over it with a
    // triangle of more than rounding size. Coincident or collinear rests do not count.
    void noteUncovered(const EarVertex *start)
    {
        const Vector2 &o = start->point;
        double scale = 0.0, largest = 0.0;
        for (const EarVertex *r = start->next; r->next != start; r = r->next)
        {
            const Vector2 s = r->point - o, t = r->next->point - o;
            largest = std::max(largest, std::fabs(s.x * t.y - s.y * t.x));
            scale = std::max({scale, length2(s), length2(t)});
        }
        if (largest > 16.0 * toleranceSquared * scale)
            failedWithArea_ = true;
    }

    static bool crosses(const EarVertex *a, const EarVertex *b, const EarVertex *e, const EarVertex *f)
    {
        const Vector2 &pa = a->point, &pb = b->point, &pe = e->point, &pf = f->point;
        const double se = (pb.y - pe.y) * (pa.x - pe.x) - (pa.y - pe.y) * (pb.x - pe.x);
        const double sf = (pb.y - pf.y) * (pa.x - pf.x) - (pa.y - pf.y) * (pb.x - pf.x);
        if ((se > 0.0 && sf > 0.0) || (se < 0.0 && sf < 0.0))
            return false;
        const double den = (pb.x - pa.x) * (pf.y - pe.y) - (pb.y - pa.y) * (pf.x - pe.x);
        const double ua = (pf.x - pe.x) * (pa.y - pe.y) - (pf.y - pe.y) * (pa.x - pe.x);
        const double ub = (pb.x - pa.x) * (pa.y - pe.y) - (pb.y - pa.y) * (pa.x - pe.x);
        if (std::fabs(den) < tolerance)
        {
            return std::fabs(ua) < tolerance && std::max(pe.x, pf.x) >= std::min(pa.x, pb.x) &&
                   std::max(pa.x, pb.x) >= std::min(pe.x, pf.x);
        }
        const double ta = ua / den, tb = ub / den;
        return ta >= 0.0 && ta <= 1.0 && tb >= 0.0 && tb <= 1.0;
    }

    static bool midpointInside(const EarVertex *start, const Vector2 &m)
    {
        int winding = 0;
        const EarVertex *c = start;
        do
        {
            const Vector2 &pc = c->point, &pd = c->next->point;
            const double side = (pc.x - m.x) * (pd.y - m.y) - (pc.y - m.y) * (pd.x - m.x);
            if (pc.y <= m.y && pd.y > m.y && side > 0.0)
                ++winding;
            else if (pc.y > m.y && pd.y <= m.y && side < 0.0)
                --winding;
            c = c->next;
        } while (c != start);
        return winding == 1;
    }

    static bool chooseSplitDiagonal(EarVertex *start, EarVertex *&outA, EarVertex *&outB)
    {
        std::vector<std::pair<double, EarVertex *>> candidates;
        EarVertex *a = start;
        do
        {
            candidates.clear();
            for (EarVertex *b = a->next->next; b != a->previous; b = b->next)
            {
                if (insideCornerAngle(a->next->point, a->point, a->previous->point, b->point) &&
                    insideCornerAngle(b->next->point, b->point, b->previous->point, a->point))
                    candidates.emplace_back(length2(b->point - a->point), b);
            }
            // Nearest first; equal distances keep loop order.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const auto &x, const auto &y) { return x.first < y.first; });
            for (const auto &[d2, b] : candidates)
            {
                bool blocked = false;
                for (EarVertex *e = a->next; e != a->previous && !blocked; e = e->next)
                {
                    EarVertex *f = e->next;
                    if (e == b || f == b)
                        continue;
                    blocked = crosses(a, b, e, f);
                }
                if (blocked)
                    continue;
                if (midpointInside(start, (a->point + b->point) * 0.5))
                {
                    outA = a;
                    outB = b;
                    return true;
                }
            }
            a = a->next;
        } while (a != start);
        return false;
    }

    std::vector<TriangleIndices> &triangles_;
    std::deque<EarVertex> records_; // stable addresses; freed when the call ends
    bool failedWithArea_ = false;
};

} // namespace

bool triangulatePolygon2D(const std::vector<Vector2> &points, std::vector<TriangleIndices> &triangles)
{
    triangles.clear();
    const size_t n = points.size();
    if (n < 3)
        return true;
    triangles.reserve(n - 2);
    if (n == 3)
    {
        triangles.push_back({0, 1, 2});
        return true;
    }
    Clipper clipper(triangles);
    EarVertex *start = clipper.makeLoop(points);
    clipper.dropDegenerateVertices(start);
    clipper.clipEars(start);
    return !clipper.failedWithArea();
}

bool triangulatePolygon(const std::vector<mesh::Vertex *> &vertices, mesh::Projector projector,
                        std::vector<TriangleIndices> &triangles)
{
    if (vertices.size() <= 3)
        return triangulatePolygon2D(std::vector<Vector2>(vertices.size()), triangles);
    std::vector<Vector2> points;
    points.reserve(vertices.size());
    for (const mesh::Vertex *v : vertices)
        points.push_back(projector(v->position));
    return triangulatePolygon2D(points, triangles);
}

} // namespace carve::triangulate
