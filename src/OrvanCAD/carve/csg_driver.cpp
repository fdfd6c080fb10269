// The computation of one boolean: trees, intersection, division, grouping,
// classification and collection, with progress, stop checks and the parallel A/B pairs.
#include "collectors.h"
#include "csg.h"

#include <tbb/task_group.h>

#include <iostream>
#include <map>
#include <memory>
#include <tuple>

namespace carve::csg {
namespace {

// Runs both tasks and waits for both; an exception of either reaches the caller after
// both have ended.
template <class F, class G>
void runPair(F &&f, G &&g)
{
    tbb::task_group tasks;
    tasks.run(std::forward<F>(f));
    std::exception_ptr error;
    try
    {
        g();
    }
    catch (...)
    {
        error = std::current_exception();
    }
    tasks.wait();
    if (error)
        std::rethrow_exception(error);
}

struct TreeHolder
{
    FaceBoxTree *tree = nullptr;
    ~TreeHolder() { FaceBoxTree::destroy(tree); }
};

} // namespace

std::pair<mesh::MeshSet<3> *, mesh::MeshSet<3> *> CSG::evaluate(const mesh::MeshSet<3> &a, const mesh::MeshSet<3> &b,
                                                                int32_t operation, DirectedEdgeSet *sharedOut,
                                                                int classificationMode)
{
    std::unique_ptr<Collector> first = createCollector(operation, &a, &b);
    if (!first)
        return {nullptr, nullptr};
    std::unique_ptr<Collector> second = createCollector(operation, &a, &b);
    return evaluateWithCollectors(a, b, *first, second.get(), sharedOut, classificationMode);
}

std::pair<mesh::MeshSet<3> *, mesh::MeshSet<3> *>
CSG::evaluateWithCollectors(const mesh::MeshSet<3> &a, const mesh::MeshSet<3> &b, Collector &first,
                            Collector *second, DirectedEdgeSet *sharedOut, int classificationMode)
{
    cancelled = false;
    const auto report = [&](double f) {
        if (progress)
            progress(f);
    };
    const auto stop = [&] { return cancelled.load(); };

    TreeHolder treeA, treeB;
    VertexClassTable classes;
    FaceFragmentList fragmentsA, fragmentsB;
    LoopGroupList groupsA, groupsB;
    if (stop())
        return {nullptr, nullptr};

    runPair([&] { treeA.tree = FaceBoxTree::build(a, 4, 4); }, [&] { treeB.tree = FaceBoxTree::build(b, 4, 4); });
    report(0.1);
    if (stop())
        return {nullptr, nullptr};

    // Named copies, not a structured binding: clang does not let lambdas capture bindings.
    const auto counts = intersectMeshSets(a, treeA.tree, b, treeB.tree, classes, fragmentsA, fragmentsB);
    const auto countA = counts.first;
    const auto countB = counts.second;
    report(0.2);
    if (stop())
        return {nullptr, nullptr};

    LoopEdgeMap mapA, mapB;
    runPair([&] { buildLoopEdgeMap(fragmentsA, countA, mapA); }, [&] { buildLoopEdgeMap(fragmentsB, countB, mapB); });
    report(0.3);
    if (stop())
        return {nullptr, nullptr};

    runPair([&] { sortLoopEdgeMap(mapA); }, [&] { sortLoopEdgeMap(mapB); });
    report(0.4);
    if (stop())
        return {nullptr, nullptr};

    DirectedEdgeSet shared;
    collectSharedEdges(mapA, mapB, shared);
    report(0.5);
    if (stop())
        return {nullptr, nullptr};

    formLoopGroups(a, fragmentsA, mapA, shared, groupsA);
    report(0.6);
    if (stop())
        return {nullptr, nullptr};
    formLoopGroups(b, fragmentsB, mapB, shared, groupsB);
    report(0.7);
    if (stop())
        return {nullptr, nullptr};
    report(0.8);
    if (stop())
        return {nullptr, nullptr};

    intersectionCurves.clear();
    if (classificationMode == 0)
        classifyGroupsByPoints(shared, classes, a, treeA.tree, groupsA, mapA, b, treeB.tree, groupsB, mapB, first);
    else if (classificationMode == 1)
        classifyGroupsByEdges(shared, classes, a, treeA.tree, groupsA, mapA, b, treeB.tree, groupsB, mapB, first,
                              second, intersectionCurves, separateResults);
    report(0.9);
    if (stop())
        return {nullptr, nullptr};

    std::unique_ptr<mesh::MeshSet<3>> result1(first.buildResult(*this));
    std::unique_ptr<mesh::MeshSet<3>> result2(second ? second->buildResult(*this) : new mesh::MeshSet<3>());
    if (sharedOut)
        mapSharedEdgesToResult(shared, {result1.get()}, *sharedOut);
    report(1.0);
    return {result1.release(), result2.release()};
}

void CSG::mapSharedEdgesToResult(const DirectedEdgeSet &shared, const std::vector<const mesh::MeshSet<3> *> &sets,
                                 DirectedEdgeSet &out)
{
    const auto before = [](const Vector3 &p, const Vector3 &q) {
        return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    };
    std::map<Vector3, mesh::Vertex *, decltype(before)> byPosition(before);
    for (const mesh::MeshSet<3> *set : sets)
        if (set)
            for (const mesh::Vertex &v : set->vertices)
                byPosition.emplace(v.position, const_cast<mesh::Vertex *>(&v));
    size_t missing = 0;
    for (const VertexPair &e : shared)
    {
        const auto p = byPosition.find(e.first->position);
        const auto q = byPosition.find(e.second->position);
        if (p == byPosition.end() || q == byPosition.end())
        {
            ++missing;
            continue;
        }
        out.insert({p->second, q->second});
    }
    if (missing)
        std::cerr << "WARNING: " << missing << " shared edges have no end in the result" << std::endl;
}

} // namespace carve::csg
