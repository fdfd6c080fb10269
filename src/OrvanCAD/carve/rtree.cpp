#include "rtree.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace xml::boolean {

namespace {
Box3f boxFromBounds(const Point3f &lo, const Point3f &hi)
{
    Box3f box;
    for (int k = 0; k < 3; ++k)
    {
        box.center[k] = (lo[k] + hi[k]) * 0.5f;
        // The larger half keeps both ends covered after rounding.
        box.halfExtent[k] = std::max(box.center[k] - lo[k], hi[k] - box.center[k]);
    }
    return box;
}
} // namespace

template <class Point>
template <class Member>
Bbox<Point> Bbox<Point>::enclose(const Member *first, const Member *end)
{
    Point3f lo, hi;
    for (int k = 0; k < 3; ++k)
    {
        lo[k] = first->box.center[k] - first->box.halfExtent[k];
        hi[k] = first->box.center[k] + first->box.halfExtent[k];
    }
    for (const Member *m = first + 1; m < end; ++m)
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = std::min(lo[k], m->box.center[k] - m->box.halfExtent[k]);
            hi[k] = std::max(hi[k], m->box.center[k] + m->box.halfExtent[k]);
        }
    return boxFromBounds(lo, hi);
}

template Box3f Box3f::enclose<rtree::TriangleEntry>(const rtree::TriangleEntry *, const rtree::TriangleEntry *);
template Box3f Box3f::enclose<rtree::TriangleNode>(const rtree::TriangleNode *, const rtree::TriangleNode *);

} // namespace xml::boolean

namespace xml::rtree {

using boolean::Box3f;
using boolean::Point3f;

namespace {

constexpr int32_t parallelSortThreshold = 5000;
// Below this many members the slabs of a level are built on the calling thread.
constexpr int32_t parallelSlabThreshold = 2048;

bool finite3(const float *p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

Box3f triangleBox(const float *a, const float *b, const float *c)
{
    Point3f lo, hi;
    for (int k = 0; k < 3; ++k)
    {
        lo[k] = std::min(a[k], std::min(b[k], c[k]));
        hi[k] = std::max(a[k], std::max(b[k], c[k]));
    }
    Box3f box;
    for (int k = 0; k < 3; ++k)
    {
        box.center[k] = (lo[k] + hi[k]) * 0.5f;
        box.halfExtent[k] = std::max(box.center[k] - lo[k], hi[k] - box.center[k]);
    }
    return box;
}

// A total order on members along one axis: equal keys fall back to the payload, so that
// every sort, serial or parallel, leaves the same sequence.
bool lessAlong(const TriangleEntry &p, const TriangleEntry &q, int axis)
{
    if (p.box.center[axis] != q.box.center[axis])
        return p.box.center[axis] < q.box.center[axis];
    if (p.id != q.id)
        return p.id < q.id;
    return std::tie(p.box.center.v, p.box.halfExtent.v) < std::tie(q.box.center.v, q.box.halfExtent.v);
}

bool lessAlong(const TriangleNode &p, const TriangleNode &q, int axis)
{
    if (p.box.center[axis] != q.box.center[axis])
        return p.box.center[axis] < q.box.center[axis];
    if (p.firstChild != q.firstChild)
        return p.firstChild < q.firstChild;
    if (p.ids != q.ids)
        return p.ids < q.ids;
    return std::tie(p.box.center.v, p.box.halfExtent.v) < std::tie(q.box.center.v, q.box.halfExtent.v);
}

template <class Member, class MakeGroup>
void levelBuild(Member *members, int32_t first, int32_t end, std::vector<TriangleNode> &out, int32_t capacity,
                unsigned usedAxes, int depth, int dimensions, const MakeGroup &makeGroup)
{
    const int32_t n = end - first;
    if (n <= 0)
        return;
    int axis = 0;
    float best = static_cast<float>(n + 1);
    for (int k = 0; k < dimensions; ++k)
    {
        if (usedAxes & (1u << k))
            continue;
        float lo = members[first].box.center[k] - members[first].box.halfExtent[k];
        float hi = members[first].box.center[k] + members[first].box.halfExtent[k];
        float width = 0.0f;
        for (int32_t i = first; i < end; ++i)
        {
            const auto &b = members[i].box;
            lo = std::min(lo, b.center[k] - b.halfExtent[k]);
            hi = std::max(hi, b.center[k] + b.halfExtent[k]);
            width += 2.0f * b.halfExtent[k];
        }
        const float ratio = width == 0.0f ? 0.0f : width / (hi - lo);
        if (ratio < best)
        {
            best = ratio;
            axis = k;
        }
    }
    const int32_t groups = (capacity - 1 + n) / capacity;
    const int32_t slabs = static_cast<int32_t>(
        std::ceil(std::pow(static_cast<double>(static_cast<float>(groups)), 1.0 / (dimensions - depth))));

    auto less = [axis](const Member &p, const Member &q) { return lessAlong(p, q, axis); };
    if (n < parallelSortThreshold)
        std::sort(members + first, members + end, less);
    else
        tbb::parallel_sort(members + first, members + end, less);

    if (depth == dimensions - 1 || slabs == 1)
    {
        int32_t start = first;
        for (int32_t i = 1; i <= groups; ++i)
        {
            const int32_t stop = first + static_cast<int32_t>(static_cast<int64_t>(n) * i / groups);
            makeGroup(start, stop, out);
            start = stop;
        }
        return;
    }
    auto slabRange = [&](int32_t k) {
        return std::make_pair(first + static_cast<int32_t>(static_cast<int64_t>(k) * n / slabs),
                              first + static_cast<int32_t>(static_cast<int64_t>(k + 1) * n / slabs));
    };
    const unsigned nextAxes = usedAxes | (1u << axis);
    if (n < parallelSlabThreshold)
    {
        for (int32_t k = 0; k < slabs; ++k)
        {
            const auto [s, e] = slabRange(k);
            levelBuild(members, s, e, out, capacity, nextAxes, depth + 1, dimensions, makeGroup);
        }
        return;
    }
    // Each slab builds into its own vector; appending them in slab order afterwards keeps
    // the node order independent of which task finishes first.
    std::vector<std::vector<TriangleNode>> parts(static_cast<size_t>(slabs));
    tbb::parallel_for(tbb::blocked_range<int32_t>(0, slabs, 1), [&](const tbb::blocked_range<int32_t> &range) {
        for (int32_t k = range.begin(); k != range.end(); ++k)
        {
            const auto [s, e] = slabRange(k);
            levelBuild(members, s, e, parts[static_cast<size_t>(k)], capacity, nextAxes, depth + 1, dimensions,
                       makeGroup);
        }
    });
    size_t total = 0;
    for (const auto &part : parts)
        total += part.size();
    out.reserve(out.size() + total);
    for (auto &part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(out));
}

} // namespace

std::vector<TriangleEntry> makeTriangleEntries(const int64_t *triangleIds, int64_t triangleCount, const float *points,
                                               int64_t pointCount)
{
    std::vector<TriangleEntry> entries;
    if (!triangleIds || !points || triangleCount <= 0)
        return entries;
    for (int64_t i = 0; i < 3 * triangleCount; ++i)
        if (triangleIds[i] < 0 || triangleIds[i] >= pointCount)
            return entries;
    entries.resize(static_cast<size_t>(triangleCount));
    std::vector<unsigned char> keep(static_cast<size_t>(triangleCount), 1);
    tbb::parallel_for(tbb::blocked_range<int64_t>(0, triangleCount, 1), [&](const tbb::blocked_range<int64_t> &r) {
        for (int64_t c = r.begin(); c != r.end(); ++c)
        {
            const float *a = points + 3 * triangleIds[3 * c];
            const float *b = points + 3 * triangleIds[3 * c + 1];
            const float *d = points + 3 * triangleIds[3 * c + 2];
            // Sorting keys that are not numbers would break the build's ordering.
            if (!finite3(a) || !finite3(b) || !finite3(d))
            {
                keep[static_cast<size_t>(c)] = 0;
                continue;
            }
            entries[static_cast<size_t>(c)] = {triangleBox(a, b, d), static_cast<int>(c)};
        }
    });
    size_t kept = 0;
    for (size_t c = 0; c < entries.size(); ++c)
        if (keep[c])
            entries[kept++] = entries[c];
    entries.resize(kept);
    return entries;
}

std::vector<TriangleEntry> makeTriangleEntries(vtkPolyData *mesh)
{
    if (!mesh || !mesh->GetPoints() || !mesh->GetPolys())
        return {};
    const xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid())
        return {};
    vtkPoints *points = mesh->GetPoints();
    const int64_t pointCount = points->GetNumberOfPoints();
    std::vector<float> converted;
    const float *xyz = nullptr;
    if (points->GetDataType() == VTK_FLOAT)
        xyz = static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
    else
    {
        converted.resize(static_cast<size_t>(3 * pointCount));
        for (int64_t i = 0; i < pointCount; ++i)
        {
            double p[3];
            points->GetPoint(i, p);
            for (int k = 0; k < 3; ++k)
                converted[static_cast<size_t>(3 * i + k)] = static_cast<float>(p[k]);
        }
        xyz = converted.data();
    }
    static_assert(sizeof(vtkIdType) == sizeof(int64_t), "64-bit point ids");
    return makeTriangleEntries(reinterpret_cast<const int64_t *>(triangles.Data()), triangles.GetNumberOfTriangles(),
                               xyz, pointCount);
}

void buildLeafLevel(int32_t first, int32_t end, std::vector<TriangleEntry> &entries, std::vector<TriangleNode> &out,
                    int32_t capacity, unsigned usedAxes, int depth, int dimensions)
{
    TriangleEntry *members = entries.data();
    auto makeLeaf = [members](int32_t s, int32_t e, std::vector<TriangleNode> &target) {
        TriangleNode leaf;
        leaf.box = Box3f::enclose(members + s, members + e);
        leaf.ids.reserve(static_cast<size_t>(e - s));
        for (int32_t i = s; i < e; ++i)
            leaf.ids.push_back(members[i].id);
        target.push_back(std::move(leaf));
    };
    levelBuild(members, first, end, out, capacity, usedAxes, depth, dimensions, makeLeaf);
}

void buildParentLevel(int32_t first, int32_t end, std::vector<TriangleNode> &nodes, std::vector<TriangleNode> &out,
                      int32_t capacity, unsigned usedAxes, int depth, int dimensions)
{
    TriangleNode *members = nodes.data();
    auto makeParent = [members](int32_t s, int32_t e, std::vector<TriangleNode> &target) {
        TriangleNode parent;
        parent.box = Box3f::enclose(members + s, members + e);
        parent.firstChild = s;
        for (int32_t i = s; i + 1 < e; ++i)
            members[i].nextSibling = i + 1;
        members[e - 1].nextSibling = -1;
        target.push_back(std::move(parent));
    };
    levelBuild(members, first, end, out, capacity, usedAxes, depth, dimensions, makeParent);
}

void build(TriangleTree &tree, std::vector<TriangleEntry> &entries)
{
    if (tree.leafCapacity < 1 || tree.nodeCapacity < 2)
        throw std::invalid_argument("R-tree capacities: at least 1 entry per leaf and 2 children per node");
    if (entries.empty())
        return;
    if (entries.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("R-tree: more entries than 32-bit indices can address");
    tree.nodes.reserve(tree.nodes.size() + entries.size());
    std::vector<TriangleNode> level;
    buildLeafLevel(0, static_cast<int32_t>(entries.size()), entries, level, tree.leafCapacity, 0, 0, 3);
    int32_t a = static_cast<int32_t>(tree.nodes.size());
    std::move(level.begin(), level.end(), std::back_inserter(tree.nodes));
    int32_t m = static_cast<int32_t>(tree.nodes.size());
    while (m - a > 1)
    {
        level.clear();
        buildParentLevel(a, m, tree.nodes, level, tree.nodeCapacity, 0, 0, 3);
        std::move(level.begin(), level.end(), std::back_inserter(tree.nodes));
        if (level.size() <= 1)
            break;
        a = m;
        m = static_cast<int32_t>(tree.nodes.size());
    }
}

} // namespace xml::rtree
