#include "OrvanCAD/halfedge/xFaceBSP.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xPointTriangleDistance.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <stdexcept>

// A node while the tree is built. Its triangles are positions in the built list, ascending.
struct xFaceBSP::BuildNode {
    const std::uint32_t *items = nullptr;
    std::uint32_t count = 0;
    BuildNode *positive = nullptr, *other = nullptr;
    int axis = -1; // -1 for a leaf
    double split = 0;
    double min[3], max[3]; // the partition's box (chooses the split axis)
    double bounds[6];      // the box of the node's triangles
};

// What the build shares between nodes. Corner g = 3 x list position + corner number.
//
// The split point is the middle of the node's corners sorted along the axis (ties in corner
// order) once each point equal to its predecessor is dropped. Corners at one point share a
// point class, and classes with one coordinate on the axis share a group. In that order a
// group's corners are next to each other, in corner order, so the group counts once for
// every run of one class among its corners (once, when it holds one class). The split is
// then a weighted selection over the groups' coordinates, found in one pass over the
// corners in corner order: nothing is sorted per node.
struct xFaceBSP::BuildData {
    std::vector<xTriMesh::FaceHandle> faces; // the built list
    xLargeVector<std::uint32_t> vertexOf;    // vertexOf[g]
    xLargeVector<std::uint32_t> classOf;     // per vertex: the first vertex at the same point
    xLargeVector<std::uint32_t> groupOf[3];  // per vertex: its group on axis a
    xLargeVector<double> groupValue[3];      // per group: the coordinate
    const xTriMesh::Point *points = nullptr;
    size_t vertices = 0;
    xLargeVector<std::uint32_t> rootItems;
    std::atomic<std::uint32_t> lastStamp{0}; // one per split node
    // Each thread's scratch lists and the nodes and item lists it made: handed out by
    // bumping a pointer and released together when the build ends.
    struct Local {
        // per group of the node's axis: the node that last counted it, its last class and count
        xLargeVector<std::uint32_t> groupStamp, groupLast, groupWeight, groups;
        xLargeVector<std::pair<double, std::uint32_t>> weighted;
        xLargeVector<std::uint32_t> positive, other;
        std::deque<BuildNode> nodes;
        std::vector<xLargeVector<std::uint32_t>> blocks;
        std::uint32_t *free = nullptr;
        size_t left = 0;
        std::uint32_t *Keep(const xLargeVector<std::uint32_t> &items)
        {
            if (left < items.size()) {
                const size_t size = std::max<size_t>(items.size(), size_t(1) << 20);
                blocks.emplace_back(size);
                free = blocks.back().data();
                left = size;
            }
            std::uint32_t *kept = free;
            std::copy(items.begin(), items.end(), kept);
            free += items.size();
            left -= items.size();
            return kept;
        }
    };
    tbb::enumerable_thread_specific<Local> local;
};

namespace {

void EmptyBox(double b[6])
{
    const double big = std::numeric_limits<double>::infinity();
    b[0] = b[2] = b[4] = big;
    b[1] = b[3] = b[5] = -big;
}

void GrowBox(double b[6], const double *p)
{
    for (int a = 0; a < 3; ++a) {
        b[2 * a] = std::min(b[2 * a], p[a]);
        b[2 * a + 1] = std::max(b[2 * a + 1], p[a]);
    }
}

// A key whose unsigned order is the order of the doubles, with -0 = +0.
std::uint64_t OrderKey(double x)
{
    if (x == 0)
        x = 0;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits >> 63) ? ~bits : bits | (std::uint64_t(1) << 63);
}

// The entry at which the running weight, in ascending value order, passes target. The
// values are distinct (NaN aside, which ends the search at its pivot).
double WeightedSelect(std::pair<double, std::uint32_t> *first, std::pair<double, std::uint32_t> *last, size_t target)
{
    for (;;) {
        const double pivot = first[(last - first) / 2].first;
        auto less = std::partition(first, last, [pivot](const auto &e) { return e.first < pivot; });
        auto greater = std::partition(less, last, [pivot](const auto &e) { return !(pivot < e.first); });
        size_t below = 0, at = 0;
        for (auto *e = first; e != less; ++e)
            below += e->second;
        for (auto *e = less; e != greater; ++e)
            at += e->second;
        if (target < below)
            last = less;
        else if (target < below + at)
            return pivot;
        else {
            target -= below + at;
            first = greater;
        }
    }
}

} // namespace

xFaceBSP::xFaceBSP(const xTriMesh &mesh) : m_mesh(mesh)
{}

xFaceBSP::~xFaceBSP() = default;

void xFaceBSP::reserve(size_t faces)
{
    m_pending.reserve(faces);
}

void xFaceBSP::AddFace(xTriMesh::FaceHandle face)
{
    m_pending.push_back(face);
    ++m_triangles;
}

void xFaceBSP::build(int maxFaces, int maxDepth)
{
    m_nodes.clear();
    m_leafFaces.clear();
    m_leafCorners.clear();
    m_built = true;
    BuildData data;
    data.faces.swap(m_pending);
    std::vector<xTriMesh::FaceHandle>().swap(m_pending);
    const size_t n = data.faces.size();
    if (3 * n >= std::numeric_limits<std::uint32_t>::max() || m_mesh.n_vertices() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("xFaceBSP: too many triangles");
    data.points = m_mesh.n_vertices() > 0 ? m_mesh.points() : nullptr;
    data.vertices = m_mesh.n_vertices();
    data.vertexOf.resize(3 * n);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 4096), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t r = range.begin(); r != range.end(); ++r) {
            auto h = m_mesh.halfedge_handle(data.faces[r]);
            for (int k = 0; k < 3; ++k) {
                data.vertexOf[3 * r + k] = static_cast<std::uint32_t>(m_mesh.to_vertex_handle(h).idx());
                h = m_mesh.next_halfedge_handle(h);
            }
        }
    });
    BuildNode root;
    const double big = std::numeric_limits<float>::max();
    std::fill(root.min, root.min + 3, big);
    std::fill(root.max, root.max + 3, -big);
    EmptyBox(root.bounds);
    for (const std::uint32_t v : data.vertexOf)
        GrowBox(root.bounds, data.points[v].data());
    for (int a = 0; a < 3; ++a)
        if (n > 0) {
            root.min[a] = std::min(root.min[a], root.bounds[2 * a]);
            root.max[a] = std::max(root.max[a], root.bounds[2 * a + 1]);
        }
    data.rootItems.resize(n);
    for (size_t r = 0; r < n; ++r)
        data.rootItems[r] = static_cast<std::uint32_t>(r);
    root.items = data.rootItems.data();
    root.count = static_cast<std::uint32_t>(n);
    if (maxDepth != 0 && n > static_cast<size_t>(std::max(maxFaces, 0)))
        Classify(data);
    Split(&root, maxFaces, maxDepth, data);
    Flatten(&root, data);
}

void xFaceBSP::Classify(BuildData &data) const
{
    // The vertices the triangles use, sorted by point: equal points get one class (the first
    // vertex of their run). A point with NaN equals nothing and keeps a class of its own.
    const size_t vertices = data.vertices;
    const xTriMesh::Point *points = data.points;
    xLargeVector<std::uint8_t> used(vertices, 0);
    for (const std::uint32_t v : data.vertexOf)
        used[v] = 1;
    xLargeVector<std::uint32_t> order, classOf(vertices);
    xLargeVector<std::uint8_t> inOrder(vertices, 0);
    order.reserve(vertices);
    for (std::uint32_t v = 0; v < vertices; ++v) {
        classOf[v] = v;
        const auto &p = points[v];
        if (used[v] && !(std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]))) {
            order.push_back(v);
            inOrder[v] = 1;
        }
    }
    auto key = [&](std::uint32_t v, int a) { return OrderKey(points[v][a]); };
    tbb::parallel_sort(order.begin(), order.end(), [&](std::uint32_t p, std::uint32_t q) {
        for (int a = 0; a < 3; ++a) {
            const std::uint64_t kp = key(p, a), kq = key(q, a);
            if (kp != kq)
                return kp < kq;
        }
        return p < q;
    });
    xLargeVector<std::uint32_t> classes; // the first vertex of each class
    classes.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t v = order[i];
        if (i > 0 && points[v] == points[order[i - 1]])
            classOf[v] = classOf[order[i - 1]];
        else
            classes.push_back(v);
    }
    // Groups: classes sorted along each axis, equal coordinates together. NaN coordinates
    // equal nothing: a group each.
    tbb::parallel_for(0, 3, [&](int a) {
        xLargeVector<std::uint32_t> byAxis(classes);
        tbb::parallel_sort(byAxis.begin(), byAxis.end(),
                           [&](std::uint32_t p, std::uint32_t q) { return key(p, a) < key(q, a); });
        auto &groupOf = data.groupOf[a];
        auto &value = data.groupValue[a];
        groupOf.resize(vertices);
        value.clear();
        value.reserve(vertices);
        for (size_t i = 0; i < byAxis.size(); ++i) {
            const double x = points[byAxis[i]][a];
            if (i == 0 || !(x == points[byAxis[i - 1]][a]))
                value.push_back(x);
            groupOf[byAxis[i]] = static_cast<std::uint32_t>(value.size() - 1);
        }
        // unused vertices and points with NaN: a group each; other vertices: their class's
        for (std::uint32_t v = 0; v < vertices; ++v)
            if (!inOrder[v]) {
                groupOf[v] = static_cast<std::uint32_t>(value.size());
                value.push_back(points[v][a]);
            }
        for (std::uint32_t v = 0; v < vertices; ++v)
            if (inOrder[v] && classOf[v] != v)
                groupOf[v] = groupOf[classOf[v]];
    });
    data.classOf.swap(classOf); // a group counts its runs of one class

}

void xFaceBSP::Split(BuildNode *node, int maxFaces, int depth, BuildData &data)
{
    const size_t n = node->count;
    if (depth == 0 || n <= static_cast<size_t>(std::max(maxFaces, 0)))
        return;
    const double extent[3] = {node->max[0] - node->min[0], node->max[1] - node->min[1], node->max[2] - node->min[2]};
    int axis = 0;
    if (extent[1] > extent[axis])
        axis = 1;
    if (extent[2] > extent[axis])
        axis = 2;
    auto &local = data.local.local();
    const size_t groupCount = data.groupValue[axis].size();
    if (local.groupStamp.size() < groupCount) {
        local.groupStamp.assign(groupCount, 0);
        local.groupLast.resize(groupCount);
        local.groupWeight.resize(groupCount);
    }
    const std::uint32_t stamp = ++data.lastStamp;
    const xTriMesh::Point *points = data.points;
    const std::uint32_t *vertexOf = data.vertexOf.data(), *classOf = data.classOf.data(),
                        *groupOf = data.groupOf[axis].data();
    std::uint32_t *groupStamp = local.groupStamp.data(), *groupLast = local.groupLast.data(),
                  *groupWeight = local.groupWeight.data();
    // One pass in corner order: each group counts its runs of one class.
    auto &groups = local.groups;
    groups.clear();
    bool allOnce = true;
    for (size_t p = 0; p < n; ++p) {
        const size_t g = 3 * static_cast<size_t>(node->items[p]);
        for (size_t k = 0; k < 3; ++k) {
            const std::uint32_t v = vertexOf[g + k], group = groupOf[v], c = classOf[v];
            if (groupStamp[group] != stamp) {
                groupStamp[group] = stamp;
                groupLast[group] = c;
                groupWeight[group] = 1;
                groups.push_back(group);
            } else if (groupLast[group] != c) {
                groupLast[group] = c;
                ++groupWeight[group];
                allOnce = false;
            }
        }
    }
    const double *groupValue = data.groupValue[axis].data();
    auto &weighted = local.weighted;
    weighted.clear();
    size_t total = 0;
    for (const std::uint32_t group : groups) {
        weighted.push_back({groupValue[group], allOnce ? 1u : groupWeight[group]});
        total += weighted.back().second;
    }
    double split;
    if (allOnce) {
        const auto middle = weighted.begin() + static_cast<std::ptrdiff_t>(weighted.size() / 2);
        std::nth_element(weighted.begin(), middle, weighted.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        split = middle->first;
    } else
        split = WeightedSelect(weighted.data(), weighted.data() + weighted.size(), total / 2);
    const double d = -split; // the plane's value at a corner is its coordinate + d
    // Partition in list order; a triangle with corners on both sides goes to both.
    auto &positive = local.positive, &other = local.other;
    positive.clear();
    other.clear();
    double positiveBounds[6], otherBounds[6];
    EmptyBox(positiveBounds);
    EmptyBox(otherBounds);
    for (size_t p = 0; p < n; ++p) {
        const std::uint32_t r = node->items[p];
        const double *c[3];
        for (size_t k = 0; k < 3; ++k)
            c[k] = points[vertexOf[3 * static_cast<size_t>(r) + k]].data();
        bool isPositive = false, isOther = false;
        for (int k = 0; k < 3; ++k) {
            const double value = c[k][axis] + d;
            isPositive = isPositive || value > 0;
            isOther = isOther || !(value > 0);
        }
        if (isPositive) {
            positive.push_back(r);
            for (int k = 0; k < 3; ++k)
                GrowBox(positiveBounds, c[k]);
        }
        if (isOther) {
            other.push_back(r);
            for (int k = 0; k < 3; ++k)
                GrowBox(otherBounds, c[k]);
        }
    }
    if (positive.size() == n || other.size() == n)
        return;
    BuildNode *children[2] = {&local.nodes.emplace_back(), &local.nodes.emplace_back()};
    children[0]->items = local.Keep(positive);
    children[0]->count = static_cast<std::uint32_t>(positive.size());
    std::copy(positiveBounds, positiveBounds + 6, children[0]->bounds);
    children[1]->items = local.Keep(other);
    children[1]->count = static_cast<std::uint32_t>(other.size());
    std::copy(otherBounds, otherBounds + 6, children[1]->bounds);
    for (BuildNode *child : children) {
        std::copy(node->min, node->min + 3, child->min);
        std::copy(node->max, node->max + 3, child->max);
    }
    children[0]->min[axis] = split;
    children[1]->max[axis] = split;
    node->axis = axis;
    node->split = split;
    node->positive = children[0];
    node->other = children[1];
    // the two subtrees share nothing: large ones are built at the same time
    auto positiveSide = [&] { Split(node->positive, maxFaces, depth - 1, data); };
    auto otherSide = [&] { Split(node->other, maxFaces, depth - 1, data); };
    if (n > 4096)
        tbb::parallel_invoke(positiveSide, otherSide);
    else {
        positiveSide();
        otherSide();
    }
}

void xFaceBSP::Flatten(const BuildNode *root, const BuildData &data)
{
    // Depth first, positive side first; leaves take consecutive runs of the leaf lists.
    std::vector<const BuildNode *> leaves;
    std::vector<std::uint32_t> firstOf;
    std::uint32_t entries = 0;
    auto emit = [&](auto &self, const BuildNode *node) -> std::uint32_t {
        const std::uint32_t index = static_cast<std::uint32_t>(m_nodes.size());
        Node flat{};
        std::copy(node->bounds, node->bounds + 6, flat.bounds);
        flat.axis = node->axis;
        flat.split = node->split;
        if (node->axis < 0) {
            flat.first = entries;
            flat.count = node->count;
            firstOf.push_back(entries);
            entries += node->count;
            leaves.push_back(node);
        }
        m_nodes.push_back(flat);
        if (node->axis >= 0) {
            self(self, node->positive);
            const std::uint32_t other = self(self, node->other);
            m_nodes[index].other = other;
        }
        return index;
    };
    emit(emit, root);
    m_leafFaces.resize(entries);
    m_leafCorners.resize(9 * static_cast<size_t>(entries));
    tbb::parallel_for(tbb::blocked_range<size_t>(0, leaves.size(), 256), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            const BuildNode *leaf = leaves[i];
            for (std::uint32_t e = 0; e < leaf->count; ++e) {
                const size_t r = leaf->items[e], at = firstOf[i] + static_cast<size_t>(e);
                m_leafFaces[at] = data.faces[r];
                for (size_t k = 0; k < 3; ++k) {
                    const double *p = data.points[data.vertexOf[3 * r + k]].data();
                    std::copy_n(p, 3, m_leafCorners.data() + 9 * at + 3 * k);
                }
            }
        }
    });
}

void xFaceBSP::Search(std::uint32_t index, const double q[3], double &best, std::uint32_t &entry) const
{
    const Node &node = m_nodes[index];
    // Nothing in a box at least as far as the best can replace it (replacement is strict).
    double gap = 0;
    for (int a = 0; a < 3; ++a) {
        const double below = node.bounds[2 * a] - q[a], above = q[a] - node.bounds[2 * a + 1];
        const double d = std::max({below, above, 0.0});
        gap += d * d;
    }
    if (!(gap < best))
        return;
    if (node.axis < 0) {
        const double *c = m_leafCorners.data() + 9 * static_cast<size_t>(node.first);
        for (std::uint32_t i = 0; i < node.count; ++i, c += 9) {
            // a triangle whose box is at least as far as the best cannot replace it
            double boxGap = 0;
            for (int a = 0; a < 3; ++a) {
                const double lo = std::min({c[a], c[3 + a], c[6 + a]}), hi = std::max({c[a], c[3 + a], c[6 + a]});
                const double g = std::max({lo - q[a], q[a] - hi, 0.0});
                boxGap += g * g;
            }
            if (!(boxGap < best))
                continue;
            double nearest[3];
            const double d = distPointTriangleSquared(q, c, c + 3, c + 6, nearest, true);
            if (d < best) {
                best = d;
                entry = node.first + i;
            }
        }
        return;
    }
    const double s = q[node.axis] + -node.split;
    const std::uint32_t near = s > 0 ? index + 1 : node.other, far = s > 0 ? node.other : index + 1;
    Search(near, q, best, entry);
    if (s * s < best)
        Search(far, q, best, entry);
}

xTriMesh::FaceHandle xFaceBSP::Nearest(const double point[3], double &distance) const
{
    if (!m_built)
        throw std::runtime_error("It seems like the BSP hasn't been built, yet. Did you call build(...)?");
    double best = std::numeric_limits<double>::infinity();
    std::uint32_t entry = std::numeric_limits<std::uint32_t>::max();
    Search(0, point, best, entry);
    distance = std::sqrt(best);
    return entry < m_leafFaces.size() ? m_leafFaces[entry] : xTriMesh::FaceHandle();
}

std::vector<std::array<double, 4>> xFaceBSP::SplitPlanes() const
{
    std::vector<std::array<double, 4>> planes;
    for (const Node &node : m_nodes)
        if (node.axis >= 0) {
            std::array<double, 4> plane = {0, 0, 0, -node.split};
            plane[node.axis] = 1;
            planes.push_back(plane);
        }
    return planes;
}

std::unique_ptr<xFaceBSP> BuildFaceBSP(const xTriMesh &mesh)
{
    auto tree = std::make_unique<xFaceBSP>(mesh);
    tree->reserve(mesh.n_faces());
    for (auto face : mesh.faces())
        tree->AddFace(face);
    tree->build(10, 100);
    return tree;
}

xTriMesh::Point FindNearestSurfacePoint(const xTriMesh &reference, const xTriMesh::Point &p, xTriMesh::FaceHandle &face,
                                        const xFaceBSP &tree, double *distance)
{
    double measured = 0;
    face = tree.Nearest(p.data(), measured);
    if (!face.is_valid()) {
        if (distance)
            *distance = measured;
        return p;
    }
    const auto c = FaceCorners(reference, face);
    xTriMesh::Point nearest;
    double d2 = distPointTriangleSquared(p.data(), c[0].data(), c[1].data(), c[2].data(), nearest.data(), false);
    if (d2 < 0) // degenerate: the nearest point of its longest edge, as the tree measured it
        d2 = distPointTriangleSquared(p.data(), c[0].data(), c[1].data(), c[2].data(), nearest.data(), true);
    if (distance)
        *distance = std::sqrt(d2);
    return nearest;
}
