#include "mesh_assembly.h"

#include <algorithm>
#include <tuple>

namespace carve::mesh {

void DisjointSet::reset(size_t n)
{
    parent_.resize(n);
    rank_.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        parent_[i] = i;
    sets_ = n;
}

size_t DisjointSet::find(size_t i)
{
    size_t root = i;
    while (parent_[root] != root)
        root = parent_[root];
    parent_[i] = root;
    return root;
}

void DisjointSet::join(size_t a, size_t b)
{
    const size_t ra = find(a);
    const size_t rb = find(b);
    if (ra == rb)
        return;
    --sets_;
    if (rank_[ra] < rank_[rb])
        parent_[ra] = rb;
    else if (rank_[rb] < rank_[ra])
        parent_[rb] = ra;
    else
    {
        parent_[rb] = ra;
        ++rank_[ra];
    }
}

void DisjointSet::collate(std::vector<size_t> &setOfElement, std::vector<size_t> &setSizes)
{
    const size_t none = static_cast<size_t>(-1);
    std::vector<size_t> numberOfRoot(parent_.size(), none);
    setOfElement.assign(parent_.size(), 0);
    setSizes.clear();
    for (size_t i = 0; i < parent_.size(); ++i)
    {
        const size_t root = find(i);
        if (numberOfRoot[root] == none)
        {
            numberOfRoot[root] = setSizes.size();
            setSizes.push_back(0);
        }
        setOfElement[i] = numberOfRoot[root];
        ++setSizes[numberOfRoot[root]];
    }
}

int compareAngles(const Vector3 &D, const Vector3 &S, const Vector3 &A, const Vector3 &B)
{
    const double sA = dot(D, cross(S, A));
    const double sB = dot(D, cross(S, B));
    const double sAB = dot(D, cross(A, B));
    if (!(sAB == 0.0))
    {
        if (sA > 0.0)
            return sB < 0.0 ? -1 : (sAB > 0.0 ? -1 : +1);
        if (sA == 0.0)
            return dot(S, A) > 0.0 ? -1 : (sB < 0.0 ? -1 : +1);
        if (sB < 0.0)
            return sAB > 0.0 ? -1 : +1;
        return +1;
    }
    if (dot(A, B) > 0.0)
        return 0;
    if (sA == 0.0)
        return dot(S, A) > 0.0 ? -1 : +1;
    if (sB == 0.0)
        return dot(S, B) > 0.0 ? +1 : -1;
    if (sA > 0.0 && sB < 0.0)
        return -1;
    if (sA < 0.0 && sB > 0.0)
        return +1;
    if (sA < 0.0 && sB < 0.0)
        return dot(S, A) > 0.0 ? +1 : -1;
    if (sA > 0.0 && sB > 0.0)
        return dot(S, A) > 0.0 ? -1 : +1;
    return 0;
}

namespace {
// The half-edge that continues e past its end vertex around the faces already paired
// there; the walk has a bounded length because e itself is unpaired.
HalfEdge *forwardContinuation(HalfEdge *e)
{
    HalfEdge *c = e->next;
    for (size_t guard = 0; c->reverse && guard < (1u << 24); ++guard)
        c = c->reverse->next;
    return c->reverse ? nullptr : c;
}

HalfEdge *backwardContinuation(HalfEdge *e)
{
    HalfEdge *c = e->prev;
    for (size_t guard = 0; c->reverse && guard < (1u << 24); ++guard)
        c = c->reverse->prev;
    return c->reverse ? nullptr : c;
}

Vertex *otherThan(const std::set<Vertex *> &pair, Vertex *v)
{
    return *pair.begin() == v ? *std::next(pair.begin()) : *pair.begin();
}
} // namespace

void MeshAssembler::createMeshes(const std::vector<Face *> &faces, std::vector<Mesh *> &meshes)
{
    MeshAssembler assembler;
    assembler.collectEdges(faces);
    assembler.pairEdges();
    assembler.buildMeshes(faces, meshes);
}

void MeshAssembler::collectEdges(const std::vector<Face *> &faces)
{
    size_t edgeCount = 0;
    for (const Face *face : faces)
        edgeCount += face->edgeCount;
    edges_.reserve(edgeCount);
    for (size_t i = 0; i < faces.size(); ++i)
    {
        Face *face = faces[i];
        face->index = i;
        face->forEachEdge([&](HalfEdge *e) {
            edges_[{e->vertex, e->next->vertex}].push_back(e);
            if (e->reverse)
            {
                e->reverse->reverse = nullptr;
                e->reverse = nullptr;
            }
        });
    }
    groups_.reset(faces.size());
    open_.assign(faces.size(), 0);
}

void MeshAssembler::link(HalfEdge *a, HalfEdge *b)
{
    a->reverse = b;
    b->reverse = a;
    groups_.join(a->face->index, b->face->index);
}

const MeshAssembler::EdgeList *MeshAssembler::complexList(Vertex *a, Vertex *b) const
{
    const auto found = complex_.find({a, b});
    return found == complex_.end() ? nullptr : &found->second;
}

void MeshAssembler::pairEdges()
{
    matchSimpleEdges();
    if (complex_.empty())
        return;
    resolveOpenGroups();
    if (complex_.empty())
        return;
    for (const auto &entry : complex_)
        graph_[entry.first.first].insert(entry.first.second);
    std::vector<Path> paths;
    while (!graph_.empty())
    {
        Path path;
        extractPath(path);
        removePath(path);
        paths.push_back(std::move(path));
    }
    for (const Path &path : paths)
    {
        if (path.size() < 2)
            continue;
        size_t i = 0;
        while (i + 1 < path.size())
        {
            std::vector<Run> forward, reverse;
            const size_t length = collectParallelRuns(path, i, forward, reverse);
            auto records = orderAroundEdges(forward, reverse, length);
            matchOrderedRuns(records, forward, reverse);
            i += length;
        }
    }
}

void MeshAssembler::matchSimpleEdges()
{
    for (auto &entry : edges_)
    {
        EdgeList &list = entry.second;
        if (list.empty())
            continue;
        const auto partner = edges_.find({entry.first.second, entry.first.first});
        if (partner == edges_.end())
        {
            for (HalfEdge *e : list)
                open_[e->face->index] = 1;
            continue;
        }
        EdgeList &reverse = partner->second;
        if (list.size() == 1 && reverse.size() == 1)
        {
            if (list.front() < reverse.front())
                link(list.front(), reverse.front());
            continue;
        }
        complex_[entry.first] = std::move(list);
        list.clear();
    }
}

void MeshAssembler::resolveOpenGroups()
{
    std::set<size_t> openRoots;
    for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i])
            openRoots.insert(groups_.find(i));
    while (!openRoots.empty())
    {
        std::vector<VertexPair> emptied, single;
        for (auto &entry : complex_)
        {
            EdgeList &list = entry.second;
            const size_t before = list.size();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](HalfEdge *e) { return openRoots.count(groups_.find(e->face->index)) != 0; }),
                       list.end());
            if (list.size() == before)
                continue;
            if (list.empty())
                emptied.push_back(entry.first);
            else if (list.size() == 1)
                single.push_back(entry.first);
        }
        for (const VertexPair &key : single)
        {
            const auto a = complex_.find(key);
            const auto b = complex_.find({key.second, key.first});
            if (a == complex_.end() || b == complex_.end() || a->second.size() != 1 || b->second.size() != 1)
                continue;
            link(a->second.front(), b->second.front());
            complex_.erase(a);
            complex_.erase(b);
        }
        openRoots.clear();
        for (const VertexPair &key : emptied)
        {
            const auto b = complex_.find({key.second, key.first});
            if (b == complex_.end())
                continue;
            for (HalfEdge *e : b->second)
                openRoots.insert(groups_.find(e->face->index));
            complex_.erase(b);
            complex_.erase(key);
        }
    }
}

void MeshAssembler::extractPath(Path &path)
{
    Vertex *init = graph_.begin()->first;
    Vertex *next = *graph_.begin()->second.begin();
    Vertex *vert = init;
    for (auto found = graph_.find(vert); found != graph_.end() && found->second.size() == 2;
         found = graph_.find(vert))
    {
        Vertex *prev = otherThan(found->second, next);
        next = vert;
        vert = prev;
        if (!graph_.count(vert) || vert == init)
            break;
    }
    init = vert;

    EdgeList forward, reverse;
    if (const EdgeList *l = complexList(vert, next))
        forward = *l;
    if (const EdgeList *l = complexList(next, vert))
        reverse = *l;
    path.push_back(vert);
    path.push_back(next);
    Vertex *prev = vert;
    vert = next;

    while (vert != init)
    {
        const auto found = graph_.find(vert);
        if (found == graph_.end() || found->second.size() != 2)
            break;
        Vertex *w = otherThan(found->second, prev);
        const EdgeList *ahead = complexList(vert, w);
        const EdgeList *behind = complexList(w, vert);
        if ((ahead ? ahead->size() : 0) != forward.size() || (behind ? behind->size() : 0) != reverse.size())
            break;
        bool ok = true;
        EdgeList nextForward, nextReverse;
        for (HalfEdge *e : forward)
        {
            HalfEdge *c = e->reverse ? nullptr : forwardContinuation(e);
            if (!c || c->next->vertex != w)
            {
                ok = false;
                break;
            }
            nextForward.push_back(c);
        }
        for (size_t k = 0; ok && k < reverse.size(); ++k)
        {
            HalfEdge *e = reverse[k];
            HalfEdge *c = e->reverse ? nullptr : backwardContinuation(e);
            if (!c || c->vertex != w)
                ok = false;
            else
                nextReverse.push_back(c);
        }
        if (!ok)
            break;
        forward.swap(nextForward);
        reverse.swap(nextReverse);
        path.push_back(w);
        prev = vert;
        vert = w;
        if (!graph_.count(w))
            break;
    }
}

void MeshAssembler::removePath(const Path &path)
{
    size_t before = 0;
    for (const auto &entry : graph_)
        before += entry.second.size() + 1;
    const size_t m = path.size() - 1;
    for (size_t k = 1; k < m; ++k)
        graph_.erase(path[k]);
    auto unlink = [&](Vertex *from, Vertex *to) {
        const auto found = graph_.find(from);
        if (found == graph_.end())
            return;
        found->second.erase(to);
        if (found->second.empty())
            graph_.erase(found);
    };
    unlink(path[0], path[1]);
    unlink(path[m], path[m - 1]);
    size_t after = 0;
    for (const auto &entry : graph_)
        after += entry.second.size() + 1;
    // A graph whose links are not mutual could leave a path that removes nothing: drop
    // its start so that extraction always makes progress.
    if (after == before)
        graph_.erase(path[0]);
}

size_t MeshAssembler::collectParallelRuns(const Path &path, size_t i, std::vector<Run> &forward,
                                          std::vector<Run> &reverse)
{
    const size_t steps = path.size() - 1 - i;
    if (const EdgeList *l = complexList(path[i], path[i + 1]))
        for (HalfEdge *e : *l)
            forward.push_back({e});
    if (const EdgeList *l = complexList(path[i + 1], path[i]))
        for (HalfEdge *e : *l)
            reverse.push_back({e});
    size_t length = 1;
    for (size_t d = 1; d < steps; ++d)
    {
        Vertex *from = path[i + d];
        Vertex *to = path[i + d + 1];
        const EdgeList *ahead = complexList(from, to);
        const EdgeList *behind = complexList(to, from);
        if ((ahead ? ahead->size() : 0) != forward.size() || (behind ? behind->size() : 0) != reverse.size())
            break;
        std::vector<HalfEdge *> nextForward, nextReverse;
        bool ok = true;
        for (const Run &run : forward)
        {
            HalfEdge *c = run.back()->reverse ? nullptr : forwardContinuation(run.back());
            if (!c || c->next->vertex != to)
            {
                ok = false;
                break;
            }
            nextForward.push_back(c);
        }
        for (size_t k = 0; ok && k < reverse.size(); ++k)
        {
            HalfEdge *c = reverse[k].back()->reverse ? nullptr : backwardContinuation(reverse[k].back());
            if (!c || c->vertex != to)
                ok = false;
            else
                nextReverse.push_back(c);
        }
        if (!ok)
            break;
        for (size_t k = 0; k < forward.size(); ++k)
            forward[k].push_back(nextForward[k]);
        for (size_t k = 0; k < reverse.size(); ++k)
            reverse[k].push_back(nextReverse[k]);
        ++length;
    }
    return length;
}

std::vector<std::vector<EdgeOrderRecord>> MeshAssembler::orderAroundEdges(const std::vector<Run> &forward,
                                                                          const std::vector<Run> &reverse,
                                                                          size_t length)
{
    std::vector<std::vector<EdgeOrderRecord>> lists;
    if (forward.empty() || reverse.empty())
        return lists; // nothing to pair at these steps
    lists.resize(length);
    for (size_t k = 0; k < length; ++k)
    {
        std::vector<EdgeOrderRecord> &records = lists[k];
        for (size_t r = 0; r < forward.size(); ++r)
            records.push_back({r, false, forward[r][k]->face->plane.normal, forward[r][k]});
        for (size_t r = 0; r < reverse.size(); ++r)
            records.push_back({r, true, -reverse[r][k]->face->plane.normal, reverse[r][k]});
        const HalfEdge *axisEdge = forward[0][k];
        const Vector3 D = axisEdge->next->vertex->position - axisEdge->vertex->position;
        const Vector3 S = records.front().faceDirection;
        auto before = [&](const EdgeOrderRecord &a, const EdgeOrderRecord &b) {
            const int c = compareAngles(D, S, a.faceDirection, b.faceDirection);
            if (c != 0)
                return c < 0;
            if (a.reverse != b.reverse)
                return a.reverse;
            return a.run < b.run;
        };
        // Insertion sort: the lists are short, and a comparison that is not a strict
        // weak order on degenerate directions cannot make it misbehave.
        for (size_t j = 1; j < records.size(); ++j)
        {
            EdgeOrderRecord moving = records[j];
            size_t p = j;
            while (p > 0 && before(moving, records[p - 1]))
            {
                records[p] = records[p - 1];
                --p;
            }
            records[p] = moving;
        }
    }
    return lists;
}

void MeshAssembler::matchOrderedRuns(std::vector<std::vector<EdgeOrderRecord>> &records,
                                     const std::vector<Run> &forward, const std::vector<Run> &reverse)
{
    for (;;)
    {
        std::map<std::pair<uint64_t, uint64_t>, size_t> adjacency;
        for (const auto &list : records)
        {
            const size_t m = list.size();
            for (size_t j = 0; j < m; ++j)
            {
                const EdgeOrderRecord &a = list[j];
                const EdgeOrderRecord &b = list[(j + 1) % m];
                if (!a.reverse && b.reverse)
                    ++adjacency[{a.run, b.run}];
            }
        }
        if (adjacency.empty())
            return;
        std::vector<std::tuple<size_t, uint64_t, uint64_t>> ranked;
        for (const auto &entry : adjacency)
            ranked.emplace_back(entry.second, entry.first.first, entry.first.second);
        std::sort(ranked.begin(), ranked.end(), std::greater<>());
        std::set<uint64_t> forwardDone, reverseDone;
        for (const auto &[count, a, b] : ranked)
        {
            (void)count;
            if (forwardDone.count(a) || reverseDone.count(b))
                continue;
            linkRuns(forward[a], reverse[b]);
            for (auto &list : records)
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&, a = a, b = b](const EdgeOrderRecord &r) {
                                              return r.reverse ? r.run == b : r.run == a;
                                          }),
                           list.end());
            forwardDone.insert(a);
            reverseDone.insert(b);
        }
    }
}

void MeshAssembler::linkRuns(const Run &forward, const Run &reverse)
{
    const size_t n = std::min(forward.size(), reverse.size());
    for (size_t t = 0; t < n; ++t)
        link(forward[t], reverse[t]);
}

void MeshAssembler::buildMeshes(const std::vector<Face *> &faces, std::vector<Mesh *> &meshes)
{
    std::vector<size_t> setOf, sizes;
    groups_.collate(setOf, sizes);
    std::vector<std::vector<Face *>> lists(sizes.size());
    for (size_t g = 0; g < sizes.size(); ++g)
        lists[g].reserve(sizes[g]);
    for (Face *face : faces)
        lists[setOf[face->index]].push_back(face);
    meshes.clear();
    meshes.reserve(lists.size());
    for (auto &list : lists)
        meshes.push_back(new Mesh(std::move(list)));
}

} // namespace carve::mesh
