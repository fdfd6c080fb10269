// Classification of loop groups by votes around the shared edges, with a point test
// for the groups that touch none.
#include "csg.h"

#include "classify_point.h"
#include "exception.h"

#include <array>
#include <cmath>

namespace carve::csg {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Candidate bits: 0 on-same, 1 out, 2 in, 3 on-opposite.
int candidateBit(LoopClass c)
{
    switch (c)
    {
    case LOOP_ON_SAME: return 0;
    case LOOP_OUT: return 1;
    case LOOP_IN: return 2;
    case LOOP_ON_OPPOSITE: return 3;
    default: return -1;
    }
}
constexpr std::array<LoopClass, 4> kCandidateClass{LOOP_ON_SAME, LOOP_OUT, LOOP_IN, LOOP_ON_OPPOSITE};

struct GroupVotes
{
    unsigned candidates = 15;
    bool decided = false;
    std::array<int32_t, 5> counters{}; // codes -2 .. +2

    void decide(LoopClass c)
    {
        candidates = 1u << candidateBit(c);
        decided = true;
    }
    void vote(LoopClass c)
    {
        if (!decided)
            ++counters[static_cast<size_t>(c + 2)];
    }
    void resolve()
    {
        if (decided)
            return;
        for (int bit = 0; bit < 4; ++bit)
            if (counters[static_cast<size_t>(kCandidateClass[bit] + 2)] == 0)
                candidates &= ~(1u << bit);
        const unsigned outIn = (1u << 1) | (1u << 2);
        if (candidates == outIn)
            candidates = counters[LOOP_OUT + 2] > counters[LOOP_IN + 2] ? 1u << 1 : 1u << 2;
        if (candidates == 0 || (candidates & (candidates - 1)) == 0)
            decided = true;
    }
    LoopClass result() const
    {
        if (!decided || candidates == 0)
            return LOOP_UNDECIDED;
        for (int bit = 0; bit < 4; ++bit)
            if (candidates & (1u << bit))
                return kCandidateClass[bit];
        return LOOP_UNDECIDED;
    }
};

// Vote records keyed by (group, mesh of the other set); ordered by the group's creation
// number so that the classification lists fill in the same order on every run.
struct VoteKey
{
    LoopGroup *group;
    const mesh::Mesh *mesh;
    bool operator<(const VoteKey &o) const
    {
        return group->serial != o.group->serial ? group->serial < o.group->serial
                                                : std::less<const mesh::Mesh *>()(mesh, o.mesh);
    }
};
using VoteMap = std::map<VoteKey, GroupVotes>;

struct EdgeLoops
{
    FaceFragment *forward = nullptr;
    FaceFragment *reverse = nullptr;
    double forwardAngle = 0.0;
    double reverseAngle = 0.0;
};
using EdgeLoopMap = std::map<const mesh::Mesh *, EdgeLoops>;

const mesh::Mesh *meshOf(const LoopGroup &g) { return g.loops.first ? g.loops.first->sourceFace->mesh : nullptr; }

// 0 same direction, 1 opposite, -1 no match.
int matchPerimeters(const DirectedEdgeSet &a, const DirectedEdgeSet &b)
{
    if (a.size() == b.size())
    {
        bool all = true;
        for (const VertexPair &e : a)
            if (!b.count(e))
            {
                all = false;
                break;
            }
        if (all)
            return 0;
    }
    for (const VertexPair &e : a)
        if (!b.count({e.second, e.first}))
            return -1;
    return 1;
}

Vector3 normalised(const Vector3 &v) { return v / length(v); }

double loopAngle(const FaceFragment *loop, bool forward, const Vector3 &b, const Vector3 &d)
{
    const Vector3 n = forward ? loop->sourceFace->plane.normal : -loop->sourceFace->plane.normal;
    const Vector3 c = cross(n, b);
    const double x = dot(b, n);
    if (length2(c) < toleranceSquared)
        return x < 0.0 ? kPi : 0.0;
    const double a = std::acos(x);
    return dot(c, d) > 0.0 ? a : kTwoPi - a;
}

bool between(double theta, double from, double to)
{
    return from < to ? (from < theta && theta < to) : (theta <= to || theta >= from);
}

// Fills one side's records; false when a mesh has two loops in the same direction.
bool addLoops(const LoopEdgeMap &map, const VertexPair &key, bool forward, EdgeLoopMap &records)
{
    const auto found = map.find(key);
    if (found == map.end())
        return true;
    for (FaceFragment *loop : found->second)
    {
        EdgeLoops &r = records[loop->sourceFace->mesh];
        FaceFragment *&slot = forward ? r.forward : r.reverse;
        if (slot)
            return false;
        slot = loop;
    }
    return true;
}

void castVotes(const EdgeLoopMap &own, const EdgeLoopMap &other, VoteMap &votes)
{
    for (const auto &[ownMesh, r] : own)
        for (const auto &[otherMesh, s] : other)
        {
            if (!s.forward || !s.reverse)
                continue;
            for (int forward = 1; forward >= 0; --forward)
            {
                FaceFragment *loop = forward ? r.forward : r.reverse;
                if (!loop)
                    continue;
                const double theta = forward ? r.forwardAngle : r.reverseAngle;
                LoopClass c;
                if (std::fabs(theta - s.forwardAngle) < 1e-6)
                    c = forward ? LOOP_ON_SAME : LOOP_ON_OPPOSITE;
                else if (std::fabs(theta - s.reverseAngle) < 1e-6)
                    c = forward ? LOOP_ON_OPPOSITE : LOOP_ON_SAME;
                else if (between(theta, s.forwardAngle, s.reverseAngle))
                    c = LOOP_IN;
                else
                    c = LOOP_OUT;
                votes[{loop->group, otherMesh}].vote(c);
            }
        }
}

void pointFallback(LoopGroupList &groups, int against, const mesh::MeshSet<3> &other, const FaceBoxTree *tree,
                   VertexClassTable &classes, const std::function<PointLocation(const Vector3 &)> &test,
                   const char *failure)
{
    for (LoopGroup &g : groups)
    {
        if (!g.classification.empty())
            continue;
        bool done = false;
        for (FaceFragment *f = g.loops.first; f && !done; f = f->next)
            for (mesh::Vertex *v : f->vertices)
            {
                int32_t &cls = classes[v].cls[static_cast<size_t>(against)];
                if (cls == -2)
                    cls = test ? test(v->position) : mesh::classifyPointInMeshSet(other, tree, v->position);
                if (cls == -1 || cls == 1)
                {
                    g.classification.push_back({nullptr, cls == -1 ? LOOP_OUT : LOOP_IN});
                    done = true;
                    break;
                }
            }
        if (!done)
            throw carve::exception(failure);
    }
}

} // namespace

void CSG::classifyGroupsByEdges(const DirectedEdgeSet &shared, VertexClassTable &classes, const mesh::MeshSet<3> &a,
                                const FaceBoxTree *treeA, LoopGroupList &groupsA, const LoopEdgeMap &mapA,
                                const mesh::MeshSet<3> &b, const FaceBoxTree *treeB, LoopGroupList &groupsB,
                                const LoopEdgeMap &mapB, Collector &first, Collector *second,
                                IntersectionCurveList &curves, bool separate)
{
    VoteMap votesA, votesB;

    // 1. Coincident single-loop pieces with matching perimeters.
    using PerimeterKey = std::pair<size_t, mesh::Vertex *>;
    std::map<PerimeterKey, std::vector<LoopGroup *>> indexB;
    for (LoopGroup &g : groupsB)
        if (!g.perimeter.empty())
            indexB[{g.perimeter.size(), leastEdge(g.perimeter).first}].push_back(&g);
    for (LoopGroup &ga : groupsA)
    {
        if (ga.perimeter.empty())
            continue;
        const auto found = indexB.find({ga.perimeter.size(), leastEdge(ga.perimeter).first});
        if (found == indexB.end())
            continue;
        for (LoopGroup *gb : found->second)
        {
            const int match = matchPerimeters(ga.perimeter, gb->perimeter);
            if (match < 0 || ga.loops.count != 1 || gb->loops.count != 1)
                continue;
            const LoopClass c = match == 0 ? LOOP_ON_SAME : LOOP_ON_OPPOSITE;
            votesA[{&ga, meshOf(*gb)}].decide(c);
            votesB[{gb, meshOf(ga)}].decide(c);
        }
    }

    // 2. Votes around every shared edge, in a fixed order.
    std::set<VertexPair> edges(shared.begin(), shared.end());
    for (const VertexPair &pq : edges)
    {
        const Vector3 d = normalised(pq.second->position - pq.first->position);
        Vector3 b;
        if (std::fabs(d.y) > std::fabs(d.x))
            b = std::fabs(d.z) > std::fabs(d.x) ? cross(d, Vector3{1, 0, 0}) : cross(d, Vector3{0, 0, 1});
        else
            b = std::fabs(d.z) > std::fabs(d.y) ? cross(d, Vector3{0, 1, 0}) : cross(d, Vector3{1, 0, 1});
        b = normalised(b);

        EdgeLoopMap sideA, sideB;
        const VertexPair qp{pq.second, pq.first};
        if (!addLoops(mapA, pq, true, sideA) || !addLoops(mapA, qp, false, sideA) ||
            !addLoops(mapB, pq, true, sideB) || !addLoops(mapB, qp, false, sideB))
            continue;
        for (EdgeLoopMap *side : {&sideA, &sideB})
            for (auto &[m, r] : *side)
            {
                if (r.forward)
                    r.forwardAngle = loopAngle(r.forward, true, b, d);
                if (r.reverse)
                    r.reverseAngle = loopAngle(r.reverse, false, b, d);
            }
        castVotes(sideA, sideB, votesA);
        castVotes(sideB, sideA, votesB);
    }

    // 3 and 4. Resolve and record.
    for (VoteMap *votes : {&votesA, &votesB})
        for (auto &[key, record] : *votes)
            record.resolve();
    for (VoteMap *votes : {&votesA, &votesB})
        for (const auto &[key, record] : *votes)
            key.group->classification.push_back({key.mesh, record.result()});

    // 5. Groups that met no shared edge: the first vertex inside or outside decides.
    pointFallback(groupsA, 1, b, treeB, classes, {}, "non intersecting group is not IN or OUT! (poly_a)");
    pointFallback(groupsB, 0, a, treeA, classes, pointTestAgainstA,
                  "non intersecting group is not IN or OUT! (poly_b)");

    // 6. Collect.
    for (LoopGroup &g : groupsA)
        first.collectGroup(&g, *this);
    for (LoopGroup &g : groupsB)
        (separate && second ? *second : first).collectGroup(&g, *this);

    // 7. Curves.
    extractIntersectionCurves(shared, curves);
}

} // namespace carve::csg
