#include "face_box_tree.h"

#include "exception.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>

namespace carve::csg {

AABB boxAroundBoxes(const AABB *first, const AABB *end)
{
    AABB box;
    if (first == end)
        return box;
    Vector3 lo = first->center - first->halfExtent;
    Vector3 hi = first->center + first->halfExtent;
    for (const AABB *b = first + 1; b != end; ++b)
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = std::min(lo[i], b->center[i] - b->halfExtent[i]);
            hi[i] = std::max(hi[i], b->center[i] + b->halfExtent[i]);
        }
    box.center = (lo + hi) * 0.5;
    for (int i = 0; i < 3; ++i)
        box.halfExtent[i] = std::max(hi[i] - box.center[i], box.center[i] - lo[i]);
    return box;
}

namespace {

// One member of a level: a face entry at the leaf level, a node above it.
struct Item
{
    AABB box;
    mesh::Face *face = nullptr;
    FaceBoxTree *node = nullptr;
};

using Group = std::pair<size_t, size_t>; // [first, end) of the sorted items

// Below this many items a level's slabs are split on the calling thread.
constexpr size_t parallelSlabThreshold = 4096;

// Sorts items [first, end) by their centre along the axis through small key records, so
// that the large items move once instead of at every exchange of the sort.
void sortAlong(std::vector<Item> &items, size_t first, size_t end, int axis)
{
    struct Key
    {
        double value;
        uint32_t index;
    };
    std::vector<Key> keys(end - first);
    for (size_t i = first; i < end; ++i)
        keys[i - first] = {items[i].box.center[axis], static_cast<uint32_t>(i - first)};
    // A merge sort: guaranteed n log n on the periodic key patterns of tessellated
    // surfaces, and stable, so equal keys keep their order and every build is the same.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &p, const Key &q) { return p.value < q.value; });
    std::vector<Item> sorted;
    sorted.reserve(keys.size());
    for (const Key &k : keys)
        sorted.push_back(items[first + k.index]);
    std::copy(sorted.begin(), sorted.end(), items.begin() + static_cast<std::ptrdiff_t>(first));
}

void splitLevel(std::vector<Item> &items, size_t first, size_t end, size_t groupSize, int depth, unsigned mask,
                std::vector<Group> &groups)
{
    const size_t n = end - first;
    // One pass gathers, per axis, the summed box widths and the overall extent.
    double sum[3] = {0.0, 0.0, 0.0};
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = std::numeric_limits<double>::max();
        hi[a] = -std::numeric_limits<double>::max();
    }
    for (size_t i = first; i < end; ++i)
    {
        const Vector3 &c = items[i].box.center;
        const Vector3 &h = items[i].box.halfExtent;
        sum[0] += 2.0 * h.x;
        sum[1] += 2.0 * h.y;
        sum[2] += 2.0 * h.z;
        lo[0] = std::min(lo[0], c.x - h.x);
        lo[1] = std::min(lo[1], c.y - h.y);
        lo[2] = std::min(lo[2], c.z - h.z);
        hi[0] = std::max(hi[0], c.x + h.x);
        hi[1] = std::max(hi[1], c.y + h.y);
        hi[2] = std::max(hi[2], c.z + h.z);
    }
    int axis = 0;
    double best = static_cast<double>(n) + 1.0;
    for (int a = 0; a < 3; ++a)
    {
        if (mask & (1u << a))
            continue;
        const double ratio = sum[a] == 0.0 ? 0.0 : sum[a] / (hi[a] - lo[a]);
        if (ratio < best)
        {
            best = ratio;
            axis = a;
        }
    }
    const size_t g = (n + groupSize - 1) / groupSize;
    const size_t k = static_cast<size_t>(std::ceil(std::pow(static_cast<double>(g), 1.0 / (3 - depth))));
    sortAlong(items, first, end, axis);
    if (depth != 2 && k != 1)
    {
        if (k == 0)
            return;
        auto slab = [&](size_t j) { return Group(first + j * n / k, first + (j + 1) * n / k); };
        if (n < parallelSlabThreshold)
        {
            for (size_t j = 0; j < k; ++j)
                if (slab(j).second > slab(j).first)
                    splitLevel(items, slab(j).first, slab(j).second, groupSize, depth + 1, mask | (1u << axis),
                               groups);
            return;
        }
        // Slabs are disjoint ranges of the items: each task sorts and groups its own into
        // its own list; the lists are joined in slab order.
        std::vector<std::vector<Group>> parts(k);
        tbb::parallel_for(tbb::blocked_range<size_t>(0, k, 1), [&](const tbb::blocked_range<size_t> &range) {
            for (size_t j = range.begin(); j != range.end(); ++j)
                if (slab(j).second > slab(j).first)
                    splitLevel(items, slab(j).first, slab(j).second, groupSize, depth + 1, mask | (1u << axis),
                               parts[j]);
        });
        for (const auto &part : parts)
            groups.insert(groups.end(), part.begin(), part.end());
        return;
    }
    for (size_t j = 0; j < g; ++j)
        groups.emplace_back(first + j * n / g, first + (j + 1) * n / g);
}

AABB boxOfItems(const std::vector<Item> &items, const Group &group)
{
    const AABB &first = items[group.first].box;
    Vector3 lo = first.center - first.halfExtent;
    Vector3 hi = first.center + first.halfExtent;
    for (size_t k = group.first + 1; k < group.second; ++k)
    {
        const AABB &b = items[k].box;
        for (int i = 0; i < 3; ++i)
        {
            lo[i] = std::min(lo[i], b.center[i] - b.halfExtent[i]);
            hi[i] = std::max(hi[i], b.center[i] + b.halfExtent[i]);
        }
    }
    AABB box;
    box.center = (lo + hi) * 0.5;
    for (int i = 0; i < 3; ++i)
        box.halfExtent[i] = std::max(hi[i] - box.center[i], box.center[i] - lo[i]);
    return box;
}

} // namespace

FaceBoxTree *FaceBoxTree::build(const mesh::MeshSet<3> &meshSet, int leafSize, int nodeSize)
{
    if (leafSize < 1 || nodeSize < 2)
        throw carve::exception("face box tree: leaf size must be at least 1 and node size at least 2");
    std::vector<mesh::Face *> faces;
    faces.reserve(meshSet.faceCount());
    for (const mesh::Mesh *m : meshSet.meshes)
        faces.insert(faces.end(), m->faces.begin(), m->faces.end());
    std::vector<Item> items(faces.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, faces.size(), 1024), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t i = r.begin(); i != r.end(); ++i)
            items[i] = {faces[i]->boundingBox(), faces[i], nullptr};
    });
    if (items.empty())
        return nullptr;

    std::vector<Group> groups;
    splitLevel(items, 0, items.size(), static_cast<size_t>(leafSize), 0, 0, groups);
    std::vector<Item> level(groups.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, groups.size(), 256), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t g = r.begin(); g != r.end(); ++g)
        {
            const Group &group = groups[g];
            FaceBoxTree *leaf = new FaceBoxTree;
            const AABB box = boxOfItems(items, group);
            leaf->center = box.center;
            leaf->halfExtent = box.halfExtent;
            leaf->faces.reserve(group.second - group.first);
            leaf->faceBoxes.reserve(group.second - group.first);
            for (size_t i = group.first; i < group.second; ++i)
            {
                leaf->faces.push_back(items[i].face);
                leaf->faceBoxes.push_back(items[i].box);
            }
            level[g] = {box, nullptr, leaf};
        }
    });
    while (level.size() > 1)
    {
        groups.clear();
        splitLevel(level, 0, level.size(), static_cast<size_t>(nodeSize), 0, 0, groups);
        std::vector<Item> parents;
        parents.reserve(groups.size());
        for (const Group &group : groups)
        {
            FaceBoxTree *node = new FaceBoxTree;
            const AABB box = boxOfItems(level, group);
            node->center = box.center;
            node->halfExtent = box.halfExtent;
            node->firstChild = level[group.first].node;
            for (size_t i = group.first; i + 1 < group.second; ++i)
                level[i].node->nextSibling = level[i + 1].node;
            parents.push_back({box, nullptr, node});
        }
        level.swap(parents);
    }
    return level.front().node;
}

void FaceBoxTree::destroy(FaceBoxTree *node)
{
    if (!node)
        return;
    // Iterative, so that no tree shape can exhaust the stack.
    std::vector<FaceBoxTree *> pending{node};
    while (!pending.empty())
    {
        FaceBoxTree *n = pending.back();
        pending.pop_back();
        for (FaceBoxTree *c = n->firstChild; c; c = c->nextSibling)
            pending.push_back(c);
        delete n;
    }
}

void FaceBoxTree::searchPoint(const FaceBoxTree *node, const Vector3 &p, std::vector<mesh::Face *> &result)
{
    if (!node)
        return;
    double s = -std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i)
        s = std::max(s, std::fabs(p[i] - node->center[i]) - node->halfExtent[i]);
    if (s > 0.0)
        return;
    if (node->firstChild)
    {
        for (const FaceBoxTree *c = node->firstChild; c; c = c->nextSibling)
            searchPoint(c, p, result);
        return;
    }
    result.insert(result.end(), node->faces.begin(), node->faces.end());
}

namespace {
bool boxMeetsSegment(const FaceBoxTree *node, const LineSegment &segment)
{
    const Vector3 h = (segment.end - segment.start) * 0.5;
    const Vector3 d = node->center - (segment.start + h);
    const Vector3 &e = node->halfExtent;
    if (std::fabs(d.x) > std::fabs(h.x) + e.x || std::fabs(d.y) > std::fabs(h.y) + e.y ||
        std::fabs(d.z) > std::fabs(h.z) + e.z)
        return false;
    if (std::fabs(d.y * h.z - d.z * h.y) > std::fabs(h.y) * e.z + std::fabs(h.z) * e.y)
        return false;
    if (std::fabs(d.z * h.x - d.x * h.z) > std::fabs(h.z) * e.x + std::fabs(h.x) * e.z)
        return false;
    if (std::fabs(d.x * h.y - d.y * h.x) > std::fabs(h.x) * e.y + std::fabs(h.y) * e.x)
        return false;
    return true;
}
} // namespace

void FaceBoxTree::searchSegment(const FaceBoxTree *node, const LineSegment &segment,
                                std::vector<mesh::Face *> &result)
{
    if (!node || !boxMeetsSegment(node, segment))
        return;
    if (node->firstChild)
    {
        for (const FaceBoxTree *c = node->firstChild; c; c = c->nextSibling)
            searchSegment(c, segment, result);
        return;
    }
    result.insert(result.end(), node->faces.begin(), node->faces.end());
}

} // namespace carve::csg
