#include "face_division.h"

#include "exception.h"
#include "hole_bridging.h"
#include "predicates.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>
#include <unordered_set>

namespace carve::csg {
namespace {

struct DirectedPairHash
{
    size_t operator()(const VertexPair &p) const { return VertexPairHash()(p); }
};

std::vector<Vector2> project(const mesh::Face *face, const VertexLoop &loop)
{
    std::vector<Vector2> points;
    points.reserve(loop.size());
    for (const mesh::Vertex *v : loop)
        points.push_back(face->projector(v->position));
    return points;
}

double cross2(const Vector2 &o, const Vector2 &a, const Vector2 &b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool lexLess(const Vector2 &a, const Vector2 &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

mesh::Vertex *replacement(const IntersectionData &data, mesh::Vertex *v)
{
    const auto found = data.replacedVertices.find(v);
    return found == data.replacedVertices.end() ? v : found->second;
}

} // namespace

bool buildPerimeterLoop(const mesh::Face *face, const IntersectionData &data, VertexLoop &loop, const CSG &csg)
{
    loop.clear();
    bool divided = false;
    size_t k = 0;
    face->forEachEdge([&](mesh::HalfEdge *h) {
        loop.push_back(replacement(data, h->vertex));
        const auto found = data.edgeDivisions.find(h);
        if (found != data.edgeDivisions.end())
        {
            divided = true;
            const std::vector<mesh::Vertex *> &division = found->second;
            loop.insert(loop.end(), division.begin(), division.end());
            if (!division.empty() && csg.hasHooks(CSG::HOOKS_EDGE_SPLIT))
            {
                const mesh::Vertex *from = h->vertex;
                for (const mesh::Vertex *d : division)
                {
                    csg.callEdgeSplitHooks(h, k, from, d);
                    from = d;
                }
                csg.callEdgeSplitHooks(h, k, from, h->next->vertex);
            }
        }
        ++k;
    });
    return divided;
}

void chainSplitEdges(const std::set<VertexPair> &splitEdges, const VertexLoop &perimeter, VertexLoopList &paths,
                     VertexLoopList &cuts, VertexLoopList &loops)
{
    std::map<mesh::Vertex *, std::set<mesh::Vertex *>> graph;
    for (const VertexPair &e : splitEdges)
    {
        graph[e.first].insert(e.second);
        graph[e.second].insert(e.first);
    }
    std::set<mesh::Vertex *> endpoints, cutEndpoints;
    for (const auto &[v, neighbours] : graph)
    {
        if (neighbours.size() != 2)
            endpoints.insert(v);
        if (neighbours.size() == 1)
            cutEndpoints.insert(v);
    }
    for (mesh::Vertex *v : perimeter)
        if (graph.count(v))
        {
            endpoints.insert(v);
            cutEndpoints.erase(v);
        }

    // Removes the edge c-u in both directions; drops a vertex left without neighbours.
    const auto takeEdge = [&](mesh::Vertex *c) {
        auto &cn = graph[c];
        mesh::Vertex *u = *cn.begin();
        cn.erase(cn.begin());
        graph[u].erase(c);
        if (cn.empty())
            graph.erase(c);
        return u;
    };

    while (!endpoints.empty())
    {
        mesh::Vertex *v = *endpoints.begin();
        if (!graph.count(v))
        {
            endpoints.erase(endpoints.begin());
            continue;
        }
        VertexLoop chain{v};
        mesh::Vertex *c = v;
        for (;;)
        {
            mesh::Vertex *u = takeEdge(c);
            chain.push_back(u);
            const auto found = graph.find(u);
            if (found->second.empty())
            {
                graph.erase(found);
                break;
            }
            if (u == chain.front() || endpoints.count(u))
                break;
            c = u;
        }
        if (cutEndpoints.count(chain.front()) && cutEndpoints.count(chain.back()))
            cuts.push_back(std::move(chain));
        else
            paths.push_back(std::move(chain));
    }

    while (!graph.empty())
    {
        mesh::Vertex *v = graph.begin()->first;
        VertexLoop chain{v};
        mesh::Vertex *c = v;
        do
        {
            mesh::Vertex *u = takeEdge(c);
            const auto found = graph.find(u);
            if (found != graph.end() && found->second.empty())
                graph.erase(found);
            chain.push_back(u);
            c = u;
        } while (c != v && graph.count(c));
        loops.push_back(std::move(chain));
    }
}

void divideFace(const mesh::Face *face, const IntersectionData &data, CSG &csg, VertexLoopList &faceLoops)
{
    faceLoops.clear();
    VertexLoop p;
    buildPerimeterLoop(face, data, p, csg);
    const auto cutsFound = data.faceCuts.find(const_cast<mesh::Face *>(face));
    if (cutsFound == data.faceCuts.end())
    {
        faceLoops.push_back(std::move(p));
        return;
    }
    const size_t n = p.size();
    std::unordered_set<VertexPair, DirectedPairHash> perimeterEdges;
    for (size_t i = 0; i < n; ++i)
        perimeterEdges.insert({p[i], p[(i + 1) % n]});
    std::set<VertexPair> splitEdges;
    for (const VertexPair &cut : cutsFound->second)
    {
        if (perimeterEdges.count(cut) || perimeterEdges.count({cut.second, cut.first}))
            continue;
        splitEdges.insert(std::minmax(cut.first, cut.second, std::less<mesh::Vertex *>()));
    }
    if (splitEdges.empty())
    {
        faceLoops.push_back(std::move(p));
        return;
    }
    if (splitEdges.size() == 1)
    {
        const VertexPair &e = *splitEdges.begin();
        const auto ia = std::find(p.begin(), p.end(), e.first);
        const auto ib = std::find(p.begin(), p.end(), e.second);
        if (ia != p.end() && ib != p.end())
        {
            const size_t i = std::min(ia, ib) - p.begin(), j = std::max(ia, ib) - p.begin();
            faceLoops.emplace_back(p.begin() + i, p.begin() + j + 1);
            VertexLoop rest(p.begin() + j, p.end());
            rest.insert(rest.end(), p.begin(), p.begin() + i + 1);
            faceLoops.push_back(std::move(rest));
            return;
        }
    }

    VertexLoopList paths, cuts, loops;
    chainSplitEdges(splitEdges, p, paths, cuts, loops);
    if (!paths.empty())
        divideByCrossingPaths(face, p, paths, faceLoops, csg.failures);
    else
        faceLoops.push_back(p);

    VertexLoopList holes;
    for (const VertexLoop &c : cuts)
    {
        VertexLoop hole(c);
        for (size_t i = c.size() - 2; i >= 1 && i < c.size(); --i)
            hole.push_back(c[i]);
        holes.push_back(std::move(hole));
    }
    for (const VertexLoop &w : loops)
    {
        VertexLoop hole(w.begin(), w.end() - 1);
        VertexLoop inner(hole.rbegin(), hole.rend());
        if (polygonArea2D(project(face, inner)) > 0.0)
            std::swap(hole, inner);
        holes.push_back(std::move(hole));
        faceLoops.push_back(std::move(inner));
    }
    if (!holes.empty())
        embedHoles(face, faceLoops, holes, csg.failures);
}

// ---------------------------------------------------------------------------
// Crossing paths

namespace {

struct PathSpan
{
    VertexLoop *path;
    size_t start, end;
    size_t identity; // order of the path among the attached paths
};

bool spanBefore(const PathSpan &a, const PathSpan &b)
{
    return a.start != b.start ? a.start < b.start : a.end > b.end;
}

} // namespace

void divideByCrossingPaths(const mesh::Face *face, const VertexLoop &p, VertexLoopList &paths,
                           VertexLoopList &faceLoops, CSG::Failures &failures)
{
    const size_t N = p.size();
    const auto proj = [face](const mesh::Vertex *v) { return face->projector(v->position); };
    std::vector<PathSpan> spans;
    spans.reserve(paths.size());
    for (size_t k = 0; k < paths.size(); ++k)
        spans.push_back({&paths[k], N, N, k});

    // Whether the path leaves the perimeter vertex at index i into the face.
    const auto cornerAccepts = [&](const VertexLoop &path, size_t i, bool atFirst) {
        const Vector2 A = proj(p[(i + N - 1) % N]), B = proj(p[i]), C = proj(p[(i + 1) % N]);
        const Vector2 Q = proj(atFirst ? path[1] : path[path.size() - 2]);
        const bool reflex = lexLess(C, A) ? cross2(A, B, C) <= 0.0 : cross2(C, B, A) > 0.0;
        const double dC = cross2(Q, B, C), dA = cross2(Q, B, A);
        return reflex ? (dC >= 0.0 || dA <= 0.0) : (dC > 0.0 && dA < 0.0);
    };
    for (size_t i = 0; i < N; ++i)
        for (PathSpan &s : spans)
        {
            if (s.path->front() == p[i] && (s.start == N || cornerAccepts(*s.path, i, true)))
                s.start = i;
            if (s.path->back() == p[i] && (s.end == N || cornerAccepts(*s.path, i, false)))
                s.end = i;
        }

    std::vector<PathSpan> crossing, nonCrossing;
    for (PathSpan &s : spans)
    {
        if (s.start != N && s.end != N)
        {
            if (s.start == s.end)
            {
                if (projectedPolygonArea(s.path->begin() + 1, s.path->end(), proj) < 0.0)
                    std::reverse(s.path->begin(), s.path->end());
            }
            else if (s.start > s.end)
            {
                std::swap(s.start, s.end);
                std::reverse(s.path->begin(), s.path->end());
            }
        }
        (s.start != N && s.end != N && s.start != s.end ? crossing : nonCrossing).push_back(s);
    }
    VertexLoop closing{p[0], p[N - 1]};
    crossing.push_back({&closing, 0, N - 1, paths.size()});
    std::stable_sort(crossing.begin(), crossing.end(), spanBefore);
    std::stable_sort(nonCrossing.begin(), nonCrossing.end(), spanBefore);

    // Paths with the same two ends: largest signed area first.
    for (size_t r = 0; r < crossing.size();)
    {
        size_t e = r + 1;
        while (e < crossing.size() && crossing[e].start == crossing[r].start && crossing[e].end == crossing[r].end)
            ++e;
        if (e - r > 1)
        {
            std::vector<std::pair<std::pair<double, size_t>, VertexLoop *>> order;
            for (size_t k = r; k < e; ++k)
                order.push_back({{-projectedPolygonArea(crossing[k].path->begin(), crossing[k].path->end(), proj),
                                  crossing[k].identity},
                                 crossing[k].path});
            std::sort(order.begin(), order.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
            for (size_t k = r; k < e; ++k)
            {
                crossing[k].path = order[k - r].second;
                crossing[k].identity = order[k - r].first.second;
            }
        }
        r = e;
    }

    VertexLoopList pieces;
    for (size_t k = 0; k < crossing.size(); ++k)
    {
        const PathSpan &S = crossing[k];
        const size_t s = S.start, t = S.end;
        const VertexLoop &P = *S.path;
        VertexLoop piece;
        size_t o = s;
        if (k + 1 < crossing.size() && crossing[k + 1].start < t)
        {
            size_t d = k + 1;
            for (;;)
            {
                const PathSpan &D = crossing[d];
                piece.insert(piece.end(), p.begin() + o, p.begin() + D.start);
                piece.insert(piece.end(), D.path->begin(), D.path->end() - 1);
                o = D.end;
                ++d;
                while (d < crossing.size() && crossing[d].start < D.end)
                    ++d;
                if (d == crossing.size() || crossing[d].start >= t || D.end == t)
                    break;
            }
        }
        piece.insert(piece.end(), p.begin() + o, p.begin() + t);
        for (size_t m = P.size() - 1; m >= 1; --m)
            piece.push_back(P[m]);
        pieces.push_back(std::move(piece));
    }

    if (nonCrossing.empty())
    {
        for (VertexLoop &piece : pieces)
            faceLoops.push_back(std::move(piece));
        return;
    }

    std::vector<std::vector<Vector2>> projected;
    std::vector<Box2D> boxes;
    for (const VertexLoop &piece : pieces)
    {
        projected.push_back(project(face, piece));
        boxes.push_back(makeBox2D(projected.back().data(), projected.back().data() + projected.back().size()));
    }
    std::vector<Vector2> testPoints;
    for (const PathSpan &s : nonCrossing)
    {
        const VertexLoop &path = *s.path;
        const mesh::Vertex *q;
        if (s.start != N && path.front() == p[s.start])
            q = path.front() == path.back() ? path[1] : path.back();
        else
            q = path.front();
        testPoints.push_back(proj(q));
    }
    std::vector<bool> placed(nonCrossing.size(), false);
    for (size_t k = 0; k < pieces.size(); ++k)
    {
        std::vector<size_t> inside;
        for (size_t i = 0; i < nonCrossing.size(); ++i)
        {
            const Vector2 &q = testPoints[i];
            const Box2D &b = boxes[k];
            if (std::fabs(q.x - b.center.x) - b.halfExtent.x > 0.0 || std::fabs(q.y - b.center.y) - b.halfExtent.y > 0.0)
                continue;
            if (classifyPointInPolygon(projected[k], q).location == LOCATION_OUTSIDE)
                continue;
            inside.push_back(i);
            placed[i] = true;
        }
        if (inside.empty())
        {
            faceLoops.push_back(std::move(pieces[k]));
            continue;
        }
        const VertexLoop &w = pieces[k];
        DirectedPairSet edges;
        for (size_t i = 0; i < w.size(); ++i)
            edges.insert({w[i], w[(i + 1) % w.size()]});
        for (size_t i : inside)
        {
            const VertexLoop &path = *nonCrossing[i].path;
            for (size_t j = 0; j + 1 < path.size(); ++j)
            {
                edges.insert({path[j], path[j + 1]});
                edges.insert({path[j + 1], path[j]});
            }
        }
        VertexLoopList traced, holes;
        traceGraphLoops(face, edges, traced, holes);
        if (!holes.empty())
            embedHoles(face, traced, holes, failures);
        for (VertexLoop &loop : traced)
            faceLoops.push_back(std::move(loop));
    }
    for (size_t i = 0; i < nonCrossing.size(); ++i)
        if (!placed[i])
        {
            std::cerr << "WARNING: an intersection path of " << nonCrossing[i].path->size()
                      << " vertices lies in no piece of its face" << std::endl;
            ++failures.strayPaths;
        }
}

// ---------------------------------------------------------------------------
// Loop tracing

namespace {

struct FaceGraphEdge
{
    FaceGraphEdge *next = nullptr;
    FaceGraphEdge *previous = nullptr;
    FaceGraphEdge *successor = nullptr;
    mesh::Vertex *source = nullptr;
    mesh::Vertex *target = nullptr;
    double angle = 0.0;
    int visit = -1;
};

class FaceGraph
{
public:
    struct Node
    {
        FaceGraphEdge *head = nullptr;
        Vector2 point;
    };

    FaceGraph() = default;
    FaceGraph(const FaceGraph &) = delete;
    FaceGraph &operator=(const FaceGraph &) = delete;
    ~FaceGraph()
    {
        size_t left = 0;
        for (auto &[v, node] : nodes_)
            while (node.head)
            {
                FaceGraphEdge *e = node.head;
                node.head = e->next;
                delete e;
                ++left;
            }
        if (left > 0)
            std::cerr << "warning: " << left << " edges should have already been removed at graph destruction time"
                      << std::endl;
    }

    void add(mesh::Vertex *a, mesh::Vertex *b)
    {
        if (distance2(a->position, b->position) < toleranceSquared)
            std::cerr << "WARNING! " << a->position << "==" << b->position << std::endl;
        auto *e = new FaceGraphEdge;
        e->source = a;
        e->target = b;
        Node &node = nodes_[a];
        e->next = node.head;
        if (node.head)
            node.head->previous = e;
        node.head = e;
    }

    void project(const mesh::Face *face)
    {
        for (auto &[v, node] : nodes_)
            node.point = face->projector(v->position);
        for (auto &[v, node] : nodes_)
            for (FaceGraphEdge *e = node.head; e; e = e->next)
            {
                const Vector2 &s = node.point, &t = pointOf(e->target);
                double a = std::atan2(t.y - s.y, t.x - s.x);
                if (a < 0.0)
                    a += 2.0 * M_PI;
                e->angle = a;
            }
    }

    bool empty() const { return nodes_.empty(); }

    const Vector2 &pointOf(mesh::Vertex *v) const
    {
        static const Vector2 none;
        const auto found = nodes_.find(v);
        return found == nodes_.end() ? none : found->second.point;
    }

    FaceGraphEdge *startEdge() const
    {
        for (const auto &[v, node] : nodes_)
            if (node.head && !node.head->next)
                return node.head;
        return nodes_.begin()->second.head;
    }

    FaceGraphEdge *outgoing(mesh::Vertex *v) const
    {
        const auto found = nodes_.find(v);
        return found == nodes_.end() ? nullptr : found->second.head;
    }

    void remove(FaceGraphEdge *e)
    {
        const auto found = nodes_.find(e->source);
        if (e->previous)
            e->previous->next = e->next;
        else
            found->second.head = e->next;
        if (e->next)
            e->next->previous = e->previous;
        if (!found->second.head)
            nodes_.erase(found);
        delete e;
    }

private:
    // Ordered by vertex so that the walk's choices repeat from run to run.
    std::map<mesh::Vertex *, Node> nodes_;
};

} // namespace

void traceGraphLoops(const mesh::Face *face, const DirectedPairSet &edges, VertexLoopList &faceLoops,
                     VertexLoopList &holeLoops)
{
    FaceGraph graph;
    for (const VertexPair &e : edges)
        graph.add(e.first, e.second);
    graph.project(face);
    // Keep the projected points of removed vertices for the area test.
    std::map<mesh::Vertex *, Vector2> points;
    for (const VertexPair &e : edges)
        points.emplace(e.first, face->projector(e.first->position));

    while (!graph.empty())
    {
        FaceGraphEdge *start = graph.startEdge();
        start->visit = 0;
        FaceGraphEdge *e = start;
        FaceGraphEdge *x = nullptr;
        for (;;)
        {
            double incoming = e->angle + M_PI;
            if (incoming > 2.0 * M_PI)
                incoming -= 2.0 * M_PI;
            FaceGraphEdge *taken = nullptr;
            double best = 2.0 * M_PI + 1.0;
            for (FaceGraphEdge *c = graph.outgoing(e->target); c; c = c->next)
            {
                if (c->target == e->source)
                {
                    if (!taken && !c->next)
                        taken = c;
                    continue;
                }
                double turn = incoming - c->angle;
                if (turn < 0.0)
                    turn += 2.0 * M_PI;
                if (!taken || turn < best)
                {
                    taken = c;
                    best = turn;
                }
            }
            if (!taken)
                throw carve::exception("face loop tracing reached a vertex with no way on");
            e->successor = taken;
            if (taken->visit >= 0)
            {
                x = taken;
                break;
            }
            taken->visit = e->visit + 1;
            e = taken;
        }
        for (FaceGraphEdge *l = start; l != x; )
        {
            FaceGraphEdge *following = l->successor;
            l->successor = nullptr;
            l->visit = -1;
            l = following;
        }
        const int count = e->visit - x->visit + 1;
        VertexLoop loop;
        std::vector<Vector2> projected;
        FaceGraphEdge *l = x;
        for (int i = 0; i < count; ++i)
        {
            FaceGraphEdge *following = l->successor;
            loop.push_back(l->source);
            projected.push_back(points[l->source]);
            graph.remove(l);
            l = following;
        }
        (polygonArea2D(projected) < 0.0 ? faceLoops : holeLoops).push_back(std::move(loop));
    }
}

// ---------------------------------------------------------------------------
// Holes

namespace {

struct LoopInfo
{
    std::vector<Vector2> points;
    Box2D box;
    std::vector<std::uint32_t> sorted; // positions ordered by vertex
};

LoopInfo describe(const mesh::Face *face, const VertexLoop &loop)
{
    LoopInfo info;
    info.points = project(face, loop);
    info.box = makeBox2D(info.points.data(), info.points.data() + info.points.size());
    info.sorted.resize(loop.size());
    std::iota(info.sorted.begin(), info.sorted.end(), 0u);
    std::stable_sort(info.sorted.begin(), info.sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
        return std::less<mesh::Vertex *>()(loop[a], loop[b]);
    });
    return info;
}

} // namespace

void findHoleContainment(const mesh::Face *face, const VertexLoopList &faceLoops, const VertexLoopList &holeLoops,
                         std::vector<std::vector<int>> &containing, SharedVertexMap &shared)
{
    std::vector<LoopInfo> faces, holes;
    for (const VertexLoop &l : faceLoops)
        faces.push_back(describe(face, l));
    for (const VertexLoop &l : holeLoops)
        holes.push_back(describe(face, l));
    containing.assign(holeLoops.size(), {});
    const std::less<mesh::Vertex *> lower;

    for (size_t i = 0; i < holeLoops.size(); ++i)
    {
        const VertexLoop &hole = holeLoops[i];
        const LoopInfo &hi = holes[i];
        const size_t H = hole.size();
        for (size_t j = 0; j < faceLoops.size(); ++j)
        {
            const VertexLoop &fl = faceLoops[j];
            const LoopInfo &fi = faces[j];
            const size_t F = fl.size();
            if (std::fabs(hi.box.center.x - fi.box.center.x) + hi.box.halfExtent.x > fi.box.halfExtent.x ||
                std::fabs(hi.box.center.y - fi.box.center.y) + hi.box.halfExtent.y > fi.box.halfExtent.y)
                continue;

            long unmatched = -1;
            bool sharesVertex = false, sharesEdge = false;
            std::uint32_t x = 0, y = 0;
            size_t I = 0, J = 0;
            while (J < H && I < F)
            {
                mesh::Vertex *fv = fl[fi.sorted[I]];
                mesh::Vertex *hv = hole[hi.sorted[J]];
                if (fv == hv)
                {
                    sharesVertex = true;
                    x = fi.sorted[I];
                    y = hi.sorted[J];
                    if (hole[(y + 1) % H] == fl[(x + F - 1) % F])
                        sharesEdge = true;
                    while (I < F && fl[fi.sorted[I]] == fv)
                        ++I;
                    while (J < H && hole[hi.sorted[J]] == hv)
                        ++J;
                }
                else if (lower(fv, hv))
                    ++I;
                else
                {
                    unmatched = hi.sorted[J];
                    ++J;
                }
            }
            if (J < H)
                unmatched = hi.sorted[J];

            Vector2 test = hi.points.empty() ? Vector2{} : hi.points[0];
            if (sharesVertex)
            {
                shared[static_cast<int>(i)][static_cast<int>(j)] = {y, x};
                if (unmatched != -1)
                    test = hi.points[static_cast<size_t>(unmatched)];
                else if (sharesEdge)
                    continue;
                else
                    throwAssertion("intersect_face_division", 587, "implement me");
            }
            if (isPointInPolygon(fi.points, test))
                containing[i].push_back(static_cast<int>(j));
        }
    }
}

void embedHoles(const mesh::Face *face, VertexLoopList &faceLoopList, VertexLoopList &holeLoopList,
                CSG::Failures &failures)
{
    VertexLoopList faceLoops = std::move(faceLoopList), holeLoops = std::move(holeLoopList);
    faceLoopList.clear();
    holeLoopList.clear();

    std::vector<std::vector<int>> containing;
    SharedVertexMap shared;
    findHoleContainment(face, faceLoops, holeLoops, containing, shared);
    size_t unassigned = holeLoops.size();
    std::vector<std::vector<int>> holeLists(faceLoops.size());

    for (size_t i = 0; i < holeLoops.size(); ++i)
    {
        if (!containing[i].empty())
            continue;
        const auto found = shared.find(static_cast<int>(i));
        if (found != shared.end() && !found->second.empty())
        {
            const auto &[f, where] = *found->second.begin();
            const VertexLoop &hole = holeLoops[i];
            VertexLoop &target = faceLoops[static_cast<size_t>(f)];
            const std::uint32_t y = where.first;
            size_t x = where.second;
            // An earlier splice into the same loop may have moved the shared vertex.
            if (x >= target.size() || target[x] != hole[y])
                x = static_cast<size_t>(std::find(target.begin(), target.end(), hole[y]) - target.begin());
            VertexLoop inserted(hole.begin() + y + 1, hole.end());
            inserted.insert(inserted.end(), hole.begin(), hole.begin() + y + 1);
            target.insert(target.begin() + static_cast<long>(x) + 1, inserted.begin(), inserted.end());
        }
        else
        {
            std::cerr << "uncontained hole loop does not share vertices with any face loop!" << std::endl;
            ++failures.uncontainedHoles;
        }
        --unassigned;
    }

    while (unassigned > 0)
    {
        std::vector<int> noted;
        for (size_t i = 0; i < holeLoops.size(); ++i)
            if (containing[i].size() == 1)
            {
                const int f = containing[i][0];
                holeLists[static_cast<size_t>(f)].push_back(static_cast<int>(i));
                noted.push_back(f);
                --unassigned;
            }
        if (noted.empty())
            throw carve::exception("hole containment left hole loops that no single face loop contains");
        for (auto &list : containing)
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](int f) { return std::find(noted.begin(), noted.end(), f) != noted.end(); }),
                       list.end());
    }

    for (size_t f = 0; f < faceLoops.size(); ++f)
    {
        if (holeLists[f].empty())
        {
            faceLoopList.push_back(std::move(faceLoops[f]));
            continue;
        }
        std::vector<triangulate::Loop2D> polygons{project(face, faceLoops[f])};
        for (int h : holeLists[f])
            polygons.push_back(project(face, holeLoops[static_cast<size_t>(h)]));
        VertexLoop merged;
        for (const triangulate::LoopVertexRef &ref : triangulate::bridgeHolesIntoLoop(polygons))
            merged.push_back(ref.loop == 0 ? faceLoops[f][ref.vertex]
                                           : holeLoops[static_cast<size_t>(holeLists[f][ref.loop - 1])][ref.vertex]);
        faceLoopList.push_back(std::move(merged));
    }
}

} // namespace carve::csg
