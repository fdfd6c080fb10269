// Classification of loop groups by point tests alone: identical loops and perimeters
// are coincident pieces; every other group is decided by the other mesh set's answer at
// a vertex, at edge midpoints or at an interior point. A decided group is collected and
// then destroyed at once.
#include "csg.h"

#include "classify_point.h"
#include "exception.h"
#include "predicates.h"

#include <iostream>
#include <map>

namespace carve::csg {
namespace {

mesh::Vertex *leastVertex(const std::vector<mesh::Vertex *> &v)
{
    return *std::min_element(v.begin(), v.end(), std::less<mesh::Vertex *>());
}

// 0 identical in the same direction, 1 in the opposite one, -1 different.
int compareLoops(const std::vector<mesh::Vertex *> &k, const std::vector<mesh::Vertex *> &h)
{
    const size_t n = k.size();
    if (n != h.size() || n == 0)
        return -1;
    const auto at = std::find(h.begin(), h.end(), k[0]);
    if (at == h.end())
        return -1;
    const size_t start = static_cast<size_t>(at - h.begin());
    bool same = true, opposite = true;
    for (size_t i = 0; i < n; ++i)
    {
        same = same && k[i] == h[(start + i) % n];
        opposite = opposite && k[i] == h[(start + n - i) % n];
    }
    return same ? 0 : (opposite ? 1 : -1);
}

using GroupIt = LoopGroupList::iterator;

} // namespace

void CSG::classifyGroupsByPoints(const DirectedEdgeSet &, VertexClassTable &classes, const mesh::MeshSet<3> &a,
                                 const FaceBoxTree *treeA, LoopGroupList &groupsA, const LoopEdgeMap &,
                                 const mesh::MeshSet<3> &b, const FaceBoxTree *treeB, LoopGroupList &groupsB,
                                 const LoopEdgeMap &, Collector &collector)
{
    const auto decide = [&](LoopGroupList &list, GroupIt g, LoopClass c) {
        g->classification.push_back({nullptr, c});
        collector.collectGroup(&*g, *this);
        return list.erase(g);
    };

    // 1. Identical single loops.
    {
        const bool xIsA = groupsA.size() < groupsB.size();
        LoopGroupList &X = xIsA ? groupsA : groupsB;
        LoopGroupList &Y = xIsA ? groupsB : groupsA;
        std::map<mesh::Vertex *, std::vector<GroupIt>> indexX, indexY;
        for (GroupIt g = X.begin(); g != X.end(); ++g)
            if (g->loops.count == 1)
                indexX[leastVertex(g->loops.first->vertices)].push_back(g);
        for (GroupIt g = Y.begin(); g != Y.end(); ++g)
            if (g->loops.count == 1)
            {
                mesh::Vertex *key = leastVertex(g->loops.first->vertices);
                if (indexX.count(key))
                    indexY[key].push_back(g);
            }
        for (auto &[key, hs] : indexY)
            for (GroupIt h : hs)
            {
                auto &ks = indexX[key];
                for (auto k = ks.begin(); k != ks.end(); ++k)
                {
                    const int match = compareLoops((*k)->loops.first->vertices, h->loops.first->vertices);
                    if (match < 0)
                        continue;
                    const LoopClass c = match == 0 ? LOOP_ON_SAME : LOOP_ON_OPPOSITE;
                    GroupIt kg = *k;
                    ks.erase(k);
                    h->classification.push_back({nullptr, c});
                    decide(X, kg, c);
                    collector.collectGroup(&*h, *this);
                    Y.erase(h);
                    break;
                }
            }
    }

    // 2 and 3. A vertex not on the other set decides.
    const auto byVertex = [&](LoopGroupList &list, int against, const mesh::MeshSet<3> &other,
                              const FaceBoxTree *tree) {
        for (GroupIt g = list.begin(); g != list.end();)
        {
            int answer = 0;
            for (FaceFragment *f = g->loops.first; f && answer == 0; f = f->next)
                for (mesh::Vertex *v : f->vertices)
                {
                    const auto found = classes.find(v);
                    if (found != classes.end() && found->second.cls[static_cast<size_t>(against)] == 0)
                        continue;
                    answer = mesh::classifyPointInMeshSet(other, tree, v->position);
                    if (answer == 1 || answer == -1)
                        break;
                    answer = 0;
                }
            g = answer ? decide(list, g, answer == 1 ? LOOP_IN : LOOP_OUT) : std::next(g);
        }
    };
    byVertex(groupsA, 1, b, treeB);
    byVertex(groupsB, 0, a, treeA);

    // 4 and 5. Midpoints of the edges inside a group.
    const auto byMidpoints = [&](LoopGroupList &list, const mesh::MeshSet<3> &other, const FaceBoxTree *tree) {
        const std::less<mesh::Vertex *> lower;
        for (GroupIt g = list.begin(); g != list.end();)
        {
            int in = 0, out = 0;
            for (FaceFragment *f = g->loops.first; f; f = f->next)
            {
                const auto &v = f->vertices;
                for (size_t i = 0; i < v.size(); ++i)
                {
                    mesh::Vertex *p = v[i == 0 ? v.size() - 1 : i - 1], *q = v[i];
                    if (!lower(p, q) || g->perimeter.count({p, q}))
                        continue;
                    const int answer = mesh::classifyPointInMeshSet(other, tree, (p->position + q->position) * 0.5);
                    in += answer == 1;
                    out += answer == -1;
                }
            }
            g = in || out ? decide(list, g, out ? LOOP_OUT : LOOP_IN) : std::next(g);
        }
    };
    byMidpoints(groupsA, b, treeB);
    byMidpoints(groupsB, a, treeA);

    // 6. Identical perimeters.
    {
        std::map<mesh::Vertex *, std::vector<GroupIt>> index;
        for (GroupIt g = groupsA.begin(); g != groupsA.end(); ++g)
            if (!g->perimeter.empty())
                index[leastEdge(g->perimeter).first].push_back(g);
        for (GroupIt h = groupsB.begin(); h != groupsB.end();)
        {
            bool matched = false;
            if (!h->perimeter.empty())
            {
                auto &candidates = index[leastEdge(h->perimeter).first];
                for (auto k = candidates.begin(); k != candidates.end() && !matched; ++k)
                {
                    const DirectedEdgeSet &pa = (*k)->perimeter;
                    int match = -1;
                    if (pa.size() == h->perimeter.size() &&
                        std::all_of(h->perimeter.begin(), h->perimeter.end(), [&](const VertexPair &e) { return pa.count(e) > 0; }))
                        match = 0;
                    else if (std::all_of(h->perimeter.begin(), h->perimeter.end(),
                                         [&](const VertexPair &e) { return pa.count({e.second, e.first}) > 0; }))
                        match = 1;
                    if (match < 0)
                        continue;
                    const LoopClass c = match == 0 ? LOOP_ON_SAME : LOOP_ON_OPPOSITE;
                    GroupIt ga = *k;
                    candidates.erase(k);
                    ga->classification.push_back({nullptr, c});
                    h = decide(groupsB, h, c);
                    collector.collectGroup(&*ga, *this);
                    groupsA.erase(ga);
                    matched = true;
                }
            }
            if (!matched)
                ++h;
        }
    }

    // 7. An interior point of single-loop groups.
    const auto byInterior = [&](LoopGroupList &list, const mesh::MeshSet<3> &other, const FaceBoxTree *tree) {
        for (GroupIt g = list.begin(); g != list.end();)
        {
            if (g->loops.count != 1)
            {
                std::cerr << "UNEXPECTED face loop with size != 1." << std::endl;
                ++g;
                continue;
            }
            const FaceFragment *loop = g->loops.first;
            const mesh::Face *face = loop->sourceFace;
            std::vector<Vector2> projected;
            for (const mesh::Vertex *v : loop->vertices)
                projected.push_back(face->projector(v->position));
            Vector2 inside;
            if (!findInteriorPoint(projected, inside))
                throwAssertion("intersect_classify_common_impl", 280, "Failed");
            const Vector3 point = face->unprojector(inside, face->plane);
            const mesh::Face *hit = nullptr;
            const PointLocation answer = mesh::classifyPointInMeshSet(other, tree, point, &hit);
            LoopClass c;
            switch (answer)
            {
            case LOCATION_OUTSIDE: c = LOOP_OUT; break;
            case LOCATION_INSIDE: c = LOOP_IN; break;
            case LOCATION_ON:
                c = hit && dot(hit->plane.normal, point) + hit->plane.offset < 0.0 ? LOOP_IN : LOOP_OUT;
                break;
            default: throwAssertion("intersect_classify_common_impl", 303, "unhandled switch case -- should not happen");
            }
            g = decide(list, g, c);
        }
    };
    byInterior(groupsA, b, treeB);
    byInterior(groupsB, a, treeA);

    const size_t left = groupsA.size() + groupsB.size();
    if (left)
        failures.uncollectedGroups += left;
}

} // namespace carve::csg
