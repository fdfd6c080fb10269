#include "poisson/surface/IsoSurfaceExtraction.h"

#include "poisson/base/PoissonError.h"
#include "poisson/base/PoissonParallel.h"
#include "poisson/bspline/QuadraticRoots.h"
#include "poisson/octree/NeighbourCache.h"
#include "poisson/surface/LeastAreaTriangulation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace poisson {

double EdgeRoot(float f0, float f1, const float *g0, const float *g1, float w, float isoValue, long long &badRoots)
{
    double t = 0.0;
    bool found = false;
    if (g0 && g1) {
        const float d0 = w * *g0, d1 = w * *g1;
        const double scale = (static_cast<double>(f1) - f0) / ((static_cast<double>(d0) + d1) * 0.5);
        const double k0 = f0, k1 = scale * d0;
        const double k2 = static_cast<double>(3.0f * (f1 - f0)) - scale * d1 - 2.0 * scale * d0;
        double roots[2][2];
        const int n = QuadraticRoots(k2, k1, k0 - isoValue, roots, 0.0);
        double sum = 0.0;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (roots[i][1] == 0.0 && roots[i][0] >= 0.0 && roots[i][0] <= 1.0) {
                sum += roots[i][0];
                ++count;
            }
        if (count) {
            t = sum / count;
            found = true;
        }
    }
    if (!found) {
        if (f0 == f1)
            throw xPoissonError("Not a zero-crossing root");
        t = (isoValue - f0) / (f1 - f0);
    }
    if (!(t >= 0.0 && t <= 1.0)) {
        ++badRoots;
        t = t > 1.0 ? 1.0 : 0.0;
    }
    return t;
}

namespace {

// Points of the finest grid (resolution 2^M over the unit cube), 21 bits per axis.
using Key = uint64_t;

inline Key PackKey(const int64_t q[3])
{
    return static_cast<Key>(q[0]) | (static_cast<Key>(q[1]) << 21) | (static_cast<Key>(q[2]) << 42);
}

inline void UnpackKey(Key k, int64_t q[3])
{
    q[0] = static_cast<int64_t>(k & 0x1FFFFF);
    q[1] = static_cast<int64_t>((k >> 21) & 0x1FFFFF);
    q[2] = static_cast<int64_t>((k >> 42) & 0x1FFFFF);
}

// An edge between two consecutive leaf corners, lower key first.
struct EdgeKey {
    Key a = 0, b = 0;
    bool operator<(const EdgeKey &o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const EdgeKey &o) const { return a == o.a && b == o.b; }
    bool operator!=(const EdgeKey &o) const { return !(*this == o); }
};

inline EdgeKey MakeEdge(Key p, Key q) { return p < q ? EdgeKey{p, q} : EdgeKey{q, p}; }

struct Leaf {
    OctNode *node;
    int depth;
    int o[3];
};

struct OwnedPoint {
    Key key;
    OctNode *owner;
    bool operator<(const OwnedPoint &x) const { return key < x.key; }
};

// The boundary of one leaf as pieces of its faces, each with every leaf corner on its rim
// in counter-clockwise order about the face's positive axis.
class CellBoundary
{
public:
    explicit CellBoundary(int M) : m_M(M) {}

    // present(q, level): whether point q (a point of that grid level and no coarser) is
    // the corner of some leaf. visit(axis, side, rim) for every piece.
    template <class Present, class Visit> void ForEachPiece(const Leaf &leaf, Present &present, Visit &visit)
    {
        for (int a = 0; a < 3; ++a)
            for (int side = 0; side < 2; ++side) {
                const int u = (a + 1) % 3, v = (a + 2) % 3;
                const int64_t plane = static_cast<int64_t>(leaf.o[a] + side) << (m_M - leaf.depth);
                Piece(a, u, v, plane, leaf.depth, leaf.o[u], leaf.o[v], side, present, visit);
            }
    }

private:
    template <class Present, class Visit>
    void Piece(int a, int u, int v, int64_t plane, int s, int64_t cu, int64_t cv, int side, Present &present,
               Visit &visit)
    {
        if (s < m_M) {
            int64_t centre[3];
            centre[a] = plane;
            centre[u] = (2 * cu + 1) << (m_M - s - 1);
            centre[v] = (2 * cv + 1) << (m_M - s - 1);
            if (present(centre, s + 1)) {
                static const int order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                for (const auto &c : order)
                    Piece(a, u, v, plane, s + 1, 2 * cu + c[0], 2 * cv + c[1], side, present, visit);
                return;
            }
        }
        const int64_t width = int64_t(1) << (m_M - s);
        static const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int64_t q[4][3];
        for (int k = 0; k < 4; ++k) {
            q[k][a] = plane;
            q[k][u] = (cu + corners[k][0]) * width;
            q[k][v] = (cv + corners[k][1]) * width;
        }
        m_rim.clear();
        for (int k = 0; k < 4; ++k) {
            m_rim.push_back(PackKey(q[k]));
            Split(q[k], q[(k + 1) & 3], s, present);
        }
        visit(a, side, m_rim);
    }

    template <class Present> void Split(const int64_t *p, const int64_t *q, int s, Present &present)
    {
        if (s >= m_M)
            return;
        int64_t mid[3];
        for (int i = 0; i < 3; ++i)
            mid[i] = (p[i] + q[i]) / 2;
        if (!present(mid, s + 1))
            return;
        Split(p, mid, s + 1, present);
        m_rim.push_back(PackKey(mid));
        Split(mid, q, s + 1, present);
    }

    int m_M;
    std::vector<Key> m_rim;
};

// The deepest leaf having q as a corner, found from the 3 x 3 x 3 window of a leaf whose
// closure holds q: for each octant around q the cell of the leaf's depth there, then down
// its children towards q. Ties go to the lowest octant.
struct Probe {
    int depth = -1;
    OctNode *node = nullptr;
};

Probe DeepestLeafAt(const NeighbourWindow<1, 1> &window, const Leaf &leaf, int M, const int64_t q[3])
{
    Probe best;
    const int64_t limit = int64_t(2) << M;
    for (int k = 0; k < 8; ++k) {
        int64_t r[3];
        int rel[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
            r[a] = 2 * q[a] + 2 * ((k >> a) & 1) - 1;
            if (r[a] <= 0 || r[a] >= limit) {
                inside = false;
                break;
            }
            rel[a] = static_cast<int>((r[a] >> (M + 1 - leaf.depth)) - leaf.o[a]);
            if (rel[a] < -1 || rel[a] > 1)
                throw xPoissonError("Node out of bounds");
        }
        if (!inside)
            continue;
        OctNode *n = window(rel[0] + 1, rel[1] + 1, rel[2] + 1);
        if (!n || !n->IsCubeCell())
            continue;
        int e = leaf.depth;
        while (n->HasActiveChildren()) {
            ++e;
            const int shift = M + 1 - e;
            const int child = static_cast<int>(((r[0] >> shift) & 1) | (((r[1] >> shift) & 1) << 1) |
                                               (((r[2] >> shift) & 1) << 2));
            n = n->children + child;
        }
        if (e > best.depth) {
            best.depth = e;
            best.node = n;
        }
    }
    return best;
}

void CollectLeaves(const Octree &tree, std::vector<Leaf> &leaves)
{
    std::vector<OctNode *> stack;
    if (tree.UnitCube() && tree.UnitCube()->IsCubeCell())
        stack.push_back(tree.UnitCube());
    while (!stack.empty()) {
        OctNode *n = stack.back();
        stack.pop_back();
        if (n->HasActiveChildren()) {
            for (int c = 7; c >= 0; --c)
                if (n->children[c].IsCubeCell())
                    stack.push_back(n->children + c);
            continue;
        }
        Leaf leaf;
        leaf.node = n;
        tree.LocalCell(n, leaf.depth, leaf.o);
        leaves.push_back(leaf);
    }
}

// The segments of one cell, directed so that, seen from outside the cell, the corners at
// or above the iso-value lie on the same side of every segment.
struct Segment {
    EdgeKey from, to;
    bool operator<(const Segment &o) const { return from < o.from; }
};

template <class Value>
void AddPieceSegments(int side, const std::vector<Key> &rim, float isoValue, Value &value,
                      std::vector<Segment> &segments, std::vector<char> &above)
{
    const size_t n = rim.size();
    above.resize(n);
    for (size_t i = 0; i < n; ++i)
        above[i] = value(rim[i]) >= isoValue;
    for (size_t i = 0; i < n; ++i) {
        if (above[i] || !above[(i + 1) % n])
            continue;
        size_t j = (i + 1) % n;
        while (!(above[j] && !above[(j + 1) % n]))
            j = (j + 1) % n;
        Segment s{MakeEdge(rim[i], rim[(i + 1) % n]), MakeEdge(rim[j], rim[(j + 1) % n])};
        if (side == 0)
            std::swap(s.from, s.to);
        segments.push_back(s);
    }
}

// Closes a cell's segments into loops: sizes and edges appended.
void CloseLoops(std::vector<Segment> &segments, std::vector<char> &used, std::vector<int> &loopSizes,
                std::vector<EdgeKey> &loopEdges)
{
    std::sort(segments.begin(), segments.end());
    for (size_t i = 1; i < segments.size(); ++i)
        if (segments[i].from == segments[i - 1].from)
            throw xPoissonError("Failed to close loop");
    used.assign(segments.size(), 0);
    for (size_t start = 0; start < segments.size(); ++start) {
        if (used[start])
            continue;
        int size = 0;
        size_t current = start;
        for (size_t steps = 0;; ++steps) {
            if (steps > segments.size())
                throw xPoissonError("Failed to close loop");
            used[current] = 1;
            loopEdges.push_back(segments[current].from);
            ++size;
            const EdgeKey next = segments[current].to;
            if (next == segments[start].from)
                break;
            const auto it = std::lower_bound(segments.begin(), segments.end(), Segment{next, next});
            if (it == segments.end() || it->from != next || used[it - segments.begin()])
                throw xPoissonError("Failed to close loop");
            current = static_cast<size_t>(it - segments.begin());
        }
        // Two segments between the same two vertices (two crossings on one subdivided
        // edge, seen by both faces at it) enclose nothing: the cells across those faces
        // already hold the edge once in each direction.
        if (size < 3) {
            loopEdges.resize(loopEdges.size() - static_cast<size_t>(size));
            continue;
        }
        loopSizes.push_back(size);
    }
}

} // namespace

int AddIsoPolygon(CoredMeshData &mesh, const std::vector<int> &ids, const std::vector<std::array<float, 3>> &points,
                  const IsoSurfaceOptions &options, LeastAreaTriangulation &triangulation,
                  std::vector<std::array<int, 3>> &triangles)
{
    const int size = static_cast<int>(ids.size());
    if (size < 3 || points.size() != ids.size())
        throw xPoissonError("Invalid faces");
    if (options.polygonOutput || size == 3) {
        mesh.AddPolygonLocked(ids);
        return 1;
    }
    bool fan = false;
    if (options.barycentre)
        for (int i = 0; i < size && !fan; ++i)
            for (int j = i + 2; j < size && !fan; ++j) {
                if (i == 0 && j == size - 1)
                    continue;
                for (int a = 0; a < 3; ++a)
                    if (points[i][a] == points[j][a])
                        fan = true;
            }
    if (fan) {
        CoredMeshData::Vertex centre{0, 0, 0};
        for (const auto &p : points)
            for (int a = 0; a < 3; ++a)
                centre[a] += p[a];
        for (int a = 0; a < 3; ++a)
            centre[a] /= static_cast<float>(size);
        const int c = mesh.AddVertex(centre);
        for (int k = 0; k < size; ++k)
            mesh.AddPolygonLocked({ids[k], ids[(k + 1) % size], c});
        return size;
    }
    triangulation.Triangulate(points, triangles);
    for (const auto &t : triangles)
        mesh.AddPolygonLocked({ids[t[0]], ids[t[1]], ids[t[2]]});
    return static_cast<int>(triangles.size());
}

int ExtractIsoSurface(const ImplicitFunction &function, float isoValue, const IsoSurfaceOptions &options,
                      CoredMeshData &mesh)
{
    const Octree &tree = function.Tree();
    const int M = tree.finestDepth;
    if (M < 0 || M > 20)
        throw xPoissonError("Node out of bounds");
    const int threads = tree.threadCount;
    const int team = TeamSize(threads);
    bool nonLinear = options.nonLinearFit;
    if (nonLinear && function.VariantOf().degree == 1) {
        const_cast<Octree &>(tree).diagnostics.Warn("First order B-Splines do not support non-linear interpolation");
        nonLinear = false;
    }

    std::vector<Leaf> leaves;
    CollectLeaves(tree, leaves);
    const int64_t leafCount = static_cast<int64_t>(leaves.size());

    // Candidate leaves: a finer cell around them, or corner values (from the leaf itself)
    // reaching the iso-value within a margin that covers the difference to the shared
    // values.
    const float margin = 1e-3f * std::max(std::abs(isoValue), 1e-3f);
    std::vector<char> candidateByNode(tree.sortedTable.nodes.size(), 0);
    std::vector<char> candidate(leaves.size(), 0);
    ParallelBlocks(threads, leafCount, [&](int, int64_t b, int64_t e) {
        std::unique_ptr<LeafEvaluator> evaluator = MakeLeafEvaluator(function);
        NeighbourCache<1, 1> cache;
        cache.SetDepth(M + tree.cubeDepth);
        for (int64_t i = b; i < e; ++i) {
            const Leaf &leaf = leaves[i];
            const NeighbourWindow<1, 1> &window = cache.NeighboursByCentre(leaf.node);
            bool finer = false;
            for (const OctNode *n : window.n)
                if (n && n != leaf.node && n->IsCubeCell() && n->HasActiveChildren())
                    finer = true;
            bool straddles = finer;
            if (!straddles) {
                float corner[8];
                evaluator->CornerValues(leaf.node, corner);
                float lo = corner[0], hi = corner[0];
                for (int c = 1; c < 8; ++c)
                    lo = std::min(lo, corner[c]), hi = std::max(hi, corner[c]);
                straddles = !(lo > isoValue + margin) && !(hi < isoValue - margin);
            }
            if (straddles) {
                candidate[i] = 1;
                candidateByNode[leaf.node->nodeData.nodeIndex] = 1;
            }
        }
    });
    std::vector<int64_t> candidates;
    for (int64_t i = 0; i < leafCount; ++i)
        if (candidate[i])
            candidates.push_back(i);
    std::vector<char>().swap(candidate);
    const int64_t candidateCount = static_cast<int64_t>(candidates.size());

    // The leaf corners on the candidates' rims with the leaf each is evaluated in; a
    // point is listed by its owner, or by every candidate around it when the owner is not
    // a candidate itself.
    std::vector<std::vector<OwnedPoint>> owned(team);
    ParallelBlocks(threads, candidateCount, [&](int thread, int64_t b, int64_t e) {
        NeighbourCache<1, 1> cache;
        cache.SetDepth(M + tree.cubeDepth);
        CellBoundary boundary(M);
        std::vector<Key> rimKeys;
        std::vector<OwnedPoint> &out = owned[thread];
        for (int64_t i = b; i < e; ++i) {
            const Leaf &leaf = leaves[candidates[i]];
            const NeighbourWindow<1, 1> &window = cache.NeighboursByCentre(leaf.node);
            auto present = [&](const int64_t q[3], int level) {
                return DeepestLeafAt(window, leaf, M, q).depth >= level;
            };
            rimKeys.clear();
            auto visit = [&](int, int, const std::vector<Key> &rim) {
                rimKeys.insert(rimKeys.end(), rim.begin(), rim.end());
            };
            boundary.ForEachPiece(leaf, present, visit);
            // Corners are on three faces' rims and edge points on two: each once.
            std::sort(rimKeys.begin(), rimKeys.end());
            rimKeys.erase(std::unique(rimKeys.begin(), rimKeys.end()), rimKeys.end());
            for (Key k : rimKeys) {
                int64_t q[3];
                UnpackKey(k, q);
                const Probe probe = DeepestLeafAt(window, leaf, M, q);
                if (!probe.node)
                    throw xPoissonError("Couldn't find vertex in edge map");
                if (probe.node == leaf.node || !candidateByNode[probe.node->nodeData.nodeIndex])
                    out.push_back({k, probe.node});
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end(), [](const OwnedPoint &x, const OwnedPoint &y) {
                      return x.key == y.key;
                  }), out.end());
    });
    std::vector<char>().swap(candidateByNode);
    std::vector<OwnedPoint> points;
    {
        size_t total = 0;
        for (const auto &v : owned)
            total += v.size();
        points.reserve(total);
        for (auto &v : owned) {
            points.insert(points.end(), v.begin(), v.end());
            std::vector<OwnedPoint>().swap(v);
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end(),
                                 [](const OwnedPoint &x, const OwnedPoint &y) { return x.key == y.key; }),
                     points.end());
    }
    const int64_t pointCount = static_cast<int64_t>(points.size());
    std::vector<Key> keys(points.size());
    std::vector<float> values(points.size());
    std::vector<float> gradients(nonLinear ? 3 * points.size() : 0);
    const double unit = std::ldexp(1.0, -M);
    ParallelBlocks(threads, pointCount, [&](int, int64_t b, int64_t e) {
        std::unique_ptr<LeafEvaluator> evaluator = MakeLeafEvaluator(function);
        for (int64_t i = b; i < e; ++i) {
            int64_t q[3];
            UnpackKey(points[i].key, q);
            const double p[3] = {q[0] * unit, q[1] * unit, q[2] * unit};
            keys[i] = points[i].key;
            values[i] = evaluator->Value(points[i].owner, p, nonLinear ? &gradients[3 * i] : nullptr);
        }
    });
    std::vector<OwnedPoint>().swap(points);
    auto indexOf = [&](Key k) -> int64_t {
        const auto it = std::lower_bound(keys.begin(), keys.end(), k);
        return it != keys.end() && *it == k ? it - keys.begin() : -1;
    };

    // Loops of every candidate, in candidate order.
    std::vector<std::vector<int>> loopSizes(team);
    std::vector<std::vector<EdgeKey>> loopEdges(team);
    ParallelBlocks(threads, candidateCount, [&](int thread, int64_t b, int64_t e) {
        CellBoundary boundary(M);
        std::vector<Segment> segments;
        std::vector<char> above, used;
        auto present = [&](const int64_t q[3], int) { return indexOf(PackKey(q)) >= 0; };
        auto value = [&](Key k) {
            const int64_t i = indexOf(k);
            if (i < 0)
                throw xPoissonError("Couldn't find vertex in edge map");
            return values[i];
        };
        for (int64_t i = b; i < e; ++i) {
            segments.clear();
            auto visit = [&](int, int side, const std::vector<Key> &rim) {
                AddPieceSegments(side, rim, isoValue, value, segments, above);
            };
            boundary.ForEachPiece(leaves[candidates[i]], present, visit);
            if (!segments.empty())
                CloseLoops(segments, used, loopSizes[thread], loopEdges[thread]);
        }
    });

    // One vertex per crossed edge, numbered in edge order.
    std::vector<EdgeKey> edges;
    {
        size_t total = 0;
        for (const auto &v : loopEdges)
            total += v.size();
        edges.reserve(total);
        for (const auto &v : loopEdges)
            edges.insert(edges.end(), v.begin(), v.end());
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    }
    const int64_t edgeCount = static_cast<int64_t>(edges.size());
    if (edgeCount >= (int64_t(1) << 31) - 1 - mesh.VertexCount())
        throw xPoissonError("too many vertices for the output mesh");
    std::vector<CoredMeshData::Vertex> positions(edges.size());
    std::vector<long long> badRoots(team, 0);
    ParallelBlocks(threads, edgeCount, [&](int thread, int64_t b, int64_t e) {
        for (int64_t i = b; i < e; ++i) {
            const int64_t i0 = indexOf(edges[i].a), i1 = indexOf(edges[i].b);
            if (i0 < 0 || i1 < 0)
                throw xPoissonError("Edge not set");
            int64_t p[3], q[3];
            UnpackKey(edges[i].a, p);
            UnpackKey(edges[i].b, q);
            int axis = 0;
            while (axis < 2 && p[axis] == q[axis])
                ++axis;
            const float w = static_cast<float>((q[axis] - p[axis]) * unit);
            const float *g0 = nonLinear ? &gradients[3 * i0 + axis] : nullptr;
            const float *g1 = nonLinear ? &gradients[3 * i1 + axis] : nullptr;
            const double t = EdgeRoot(values[i0], values[i1], g0, g1, w, isoValue, badRoots[thread]);
            for (int a = 0; a < 3; ++a)
                positions[i][a] = static_cast<float>(p[a] * unit);
            positions[i][axis] = static_cast<float>(p[axis] * unit + t * w);
        }
    });
    long long bad = 0;
    for (long long n : badRoots)
        bad += n;
    if (bad)
        const_cast<Octree &>(tree).diagnostics.Warn("Bad average root", bad);
    const int firstVertex = mesh.VertexCount();
    for (const CoredMeshData::Vertex &p : positions)
        mesh.AddVertex(p);

    // Polygons, loop by loop in candidate order.
    int polygons = 0;
    LeastAreaTriangulation triangulation;
    std::vector<int> ids;
    std::vector<std::array<float, 3>> loopPoints;
    std::vector<std::array<int, 3>> triangles;
    for (int t = 0; t < team; ++t) {
        size_t offset = 0;
        for (int size : loopSizes[t]) {
            ids.resize(size);
            loopPoints.resize(size);
            for (int k = 0; k < size; ++k) {
                const EdgeKey &key = loopEdges[t][offset + k];
                const auto it = std::lower_bound(edges.begin(), edges.end(), key);
                const int64_t local = it - edges.begin();
                ids[k] = firstVertex + static_cast<int>(local);
                loopPoints[k] = positions[local];
            }
            offset += size;
            polygons += AddIsoPolygon(mesh, ids, loopPoints, options, triangulation, triangles);
        }
    }
    return polygons;
}

} // namespace poisson
