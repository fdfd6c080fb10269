// Loop edge maps, shared edges and the grouping of face loops into connected pieces.
#include "csg.h"

#include <algorithm>

namespace carve::csg {

void CSG::buildLoopEdgeMap(FaceFragmentList &loops, std::uint64_t edgeCount, LoopEdgeMap &map)
{
    map.reserve(edgeCount);
    for (FaceFragment *f = loops.first; f; f = f->next)
    {
        const std::vector<mesh::Vertex *> &v = f->vertices;
        for (size_t i = 0; i < v.size(); ++i)
            map[{v[i == 0 ? v.size() - 1 : i - 1], v[i]}].push_back(f);
        f->group = nullptr;
    }
}

void CSG::sortLoopEdgeMap(LoopEdgeMap &map)
{
    for (auto &entry : map)
        std::sort(entry.second.begin(), entry.second.end(),
                  [](const FaceFragment *a, const FaceFragment *b) { return a->serial < b->serial; });
}

void CSG::collectSharedEdges(const LoopEdgeMap &mapA, const LoopEdgeMap &mapB, DirectedEdgeSet &shared)
{
    for (const auto &entry : mapA)
        if (mapB.count(entry.first))
            shared.insert(entry.first);
}

void CSG::formLoopGroups(const mesh::MeshSet<3> &set, FaceFragmentList &loops, const LoopEdgeMap &map,
                         const DirectedEdgeSet &shared, LoopGroupList &groups)
{
    const auto take = [&](LoopGroup &group, FaceFragment *f) {
        f->group = &group;
        loops.remove(f);
        group.loops.append(f);
    };
    while (loops.first)
    {
        LoopGroup &group = groups.emplace_back();
        group.meshSet = &set;
        group.serial = nextSerial++;
        take(group, loops.first);
        for (FaceFragment *visited = group.loops.first; visited; visited = visited->next)
        {
            const std::vector<mesh::Vertex *> &v = visited->vertices;
            const mesh::Mesh *mesh = visited->sourceFace->mesh;
            for (size_t i = 0; i < v.size(); ++i)
            {
                const VertexPair edge{v[i == 0 ? v.size() - 1 : i - 1], v[i]};
                if (shared.count(edge))
                {
                    group.perimeter.insert(edge);
                    continue;
                }
                for (const VertexPair &key : {edge, VertexPair{edge.second, edge.first}})
                {
                    const auto found = map.find(key);
                    if (found == map.end())
                        continue;
                    for (FaceFragment *l : found->second)
                        if (!l->group && l->sourceFace->mesh == mesh)
                            take(group, l);
                }
            }
        }
    }
}

void CSG::extractIntersectionCurves(const DirectedEdgeSet &shared, IntersectionCurveList &curves)
{
    std::map<mesh::Vertex *, std::set<mesh::Vertex *>> graph;
    std::set<mesh::Vertex *> branches;
    // Ordered so that the curves come out the same on every run.
    std::set<VertexPair> ordered(shared.begin(), shared.end());
    for (const VertexPair &e : ordered)
    {
        auto &neighbours = graph[e.first];
        neighbours.insert(e.second);
        if (neighbours.size() == 3)
            branches.insert(e.first);
    }
    const auto removeOne = [&](mesh::Vertex *x, mesh::Vertex *y) {
        const auto found = graph.find(x);
        if (found == graph.end())
            return;
        found->second.erase(y);
        if (found->second.empty())
            graph.erase(found);
    };
    const auto removeBoth = [&](mesh::Vertex *x, mesh::Vertex *y) {
        removeOne(x, y);
        removeOne(y, x);
    };
    const auto ends = [&](mesh::Vertex *v) { return branches.count(v) || !graph.count(v); };

    while (!graph.empty())
    {
        mesh::Vertex *s = graph.begin()->first;
        mesh::Vertex *t = *graph.begin()->second.begin();
        std::list<VertexPair> curve;
        bool closed = false;
        for (VertexPair current{s, t};;)
        {
            curve.push_back(current);
            removeBoth(current.first, current.second);
            mesh::Vertex *y = current.second;
            if (y == s)
            {
                closed = true;
                break;
            }
            if (ends(y))
                break;
            current = {y, *graph[y].begin()};
        }
        if (!closed)
            for (mesh::Vertex *v = s; !ends(v);)
            {
                mesh::Vertex *u = *graph[v].begin();
                curve.push_front({u, v});
                removeBoth(u, v);
                v = u;
            }
        curves.emplace_back(curve.begin(), curve.end());
    }
}

} // namespace carve::csg
