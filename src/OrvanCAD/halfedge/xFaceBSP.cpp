#include "OrvanCAD/halfedge/xFaceBSP.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xPointTriangleDistance.h"
#include "OrvanCAD/vtk/xLargeBufferAllocator.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <deque>
#include <cstdint>
#include <cmath>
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
// Along each axis the corners are ranked once by (coordinate, g): a node's corners sorted
// by rank are its corners sorted by coordinate with ties in list order, so a node sorts
// small integers instead of coordinates, and reads what it needs by rank in rising order.
struct xFaceBSP::BuildData {
    std::vector<xTriMesh::FaceHandle> faces; // the built list
    xLargeVector<double> corners;             // nine coordinates per list position
    xLargeVector<std::uint32_t> rank[3];      // rank[a][g]
    xLargeVector<std::uint32_t> pointAt[3];   // pointAt[a][rank]: the corner's point class
    xLargeVector<double> valueAt[3];          // valueAt[a][rank]: the corner's coordinate on a
    xLargeVector<std::uint32_t> rootItems;
    // Each thread's scratch lists and the nodes and item lists it made: handed out by
    // bumping a pointer and released together when the build ends.
    struct Local {
        xLargeVector<std::uint32_t> keys, spare, positive, other;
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

// Sorts 32-bit keys through spare (three passes of 11 bits; small lists by comparison).
void SortKeys(xLargeVector<std::uint32_t> &keys, xLargeVector<std::uint32_t> &spare)
{
    const size_t n = keys.size();
    if (n < 2048) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    spare.resize(n);
    std::uint32_t count[3][2048] = {};
    for (const std::uint32_t k : keys) {
        ++count[0][k & 2047u];
        ++count[1][(k >> 11) & 2047u];
        ++count[2][k >> 22];
    }
    bool same[3];
    for (int pass = 0; pass < 3; ++pass) {
        same[pass] = count[pass][(keys[0] >> (11 * pass)) & 2047u] == n; // one digit: nothing to move
        std::uint32_t sum = 0;
        for (auto &c : count[pass]) {
            const std::uint32_t here = c;
            c = sum;
            sum += here;
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        if (same[pass])
            continue;
        const int shift = 11 * pass;
        std::uint32_t *c = count[pass];
        for (const std::uint32_t k : keys)
            spare[c[(k >> shift) & 2047u]++] = k;
        keys.swap(spare);
    }
}

void EmptyBox(double b[6])
{
    const double big = std::numeric_limits<double>::infinity();
    b[0] = b[2] = b[4] = big;
    b[1] = b[3] = b[5] = -big;
}

void GrowBox(double b[6], const double *c)
{
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) {
            b[2 * a] = std::min(b[2 * a], c[3 * k + a]);
            b[2 * a + 1] = std::max(b[2 * a + 1], c[3 * k + a]);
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
    if (3 * n >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("xFaceBSP: too many triangles");
    data.corners.resize(9 * n);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 4096), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t r = range.begin(); r != range.end(); ++r) {
            const auto c = FaceCorners(m_mesh, data.faces[r]);
            for (int k = 0; k < 3; ++k)
                std::copy(c[k].data(), c[k].data() + 3, data.corners.begin() + static_cast<std::ptrdiff_t>(9 * r + 3 * k));
        }
    });
    BuildNode root;
    const double big = std::numeric_limits<float>::max();
    std::fill(root.min, root.min + 3, big);
    std::fill(root.max, root.max + 3, -big);
    EmptyBox(root.bounds);
    for (size_t r = 0; r < n; ++r)
        GrowBox(root.bounds, data.corners.data() + 9 * r);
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
        Rank(data);
    Split(&root, maxFaces, maxDepth, data);
    Flatten(&root, data);
}

void xFaceBSP::Rank(BuildData &data) const
{
    const std::uint32_t corners = static_cast<std::uint32_t>(data.corners.size() / 3);
    auto value = [&](std::uint32_t g, int a) { return data.corners[3 * static_cast<size_t>(g) + a]; };
    xLargeVector<std::uint32_t> order[3];
    auto sortAxis = [&](int a) {
        xLargeVector<std::pair<double, std::uint32_t>> keys(corners);
        for (std::uint32_t g = 0; g < corners; ++g)
            keys[g] = {value(g, a), g};
        tbb::parallel_sort(keys.begin(), keys.end()); // the pairs are distinct: same order as a stable sort
        order[a].resize(corners);
        data.rank[a].resize(corners);
        data.valueAt[a].resize(corners);
        for (std::uint32_t i = 0; i < corners; ++i) {
            order[a][i] = keys[i].second;
            data.rank[a][keys[i].second] = i;
            data.valueAt[a][i] = keys[i].first;
        }
    };
    tbb::parallel_invoke([&] { sortAxis(0); }, [&] { sortAxis(1); }, [&] { sortAxis(2); });
    // Point classes: corners at the same point share one class (the smallest g among them).
    // Equal points have equal x, so each run of equal x in the x order is sorted by (y, z, g).
    xLargeVector<std::uint32_t> pointOf(corners);
    const auto &byX = order[0];
    std::vector<std::uint32_t> run;
    for (std::uint32_t i = 0; i < corners;) {
        std::uint32_t j = i + 1;
        while (j < corners && data.valueAt[0][j] == data.valueAt[0][i])
            ++j;
        if (j == i + 1)
            pointOf[byX[i]] = byX[i];
        else {
            run.assign(byX.begin() + i, byX.begin() + j);
            std::sort(run.begin(), run.end(), [&](std::uint32_t p, std::uint32_t q) {
                const double py = value(p, 1), qy = value(q, 1), pz = value(p, 2), qz = value(q, 2);
                if (py < qy || qy < py)
                    return py < qy;
                if (pz < qz || qz < pz)
                    return pz < qz;
                return p < q;
            });
            std::uint32_t first = run[0];
            for (size_t k = 0; k < run.size(); ++k) {
                if (k > 0 && !(value(run[k], 1) == value(run[k - 1], 1) && value(run[k], 2) == value(run[k - 1], 2)))
                    first = run[k];
                pointOf[run[k]] = first;
            }
        }
        i = j;
    }
    tbb::parallel_for(0, 3, [&](int a) {
        data.pointAt[a].resize(corners);
        for (std::uint32_t i = 0; i < corners; ++i)
            data.pointAt[a][i] = pointOf[order[a][i]];
    });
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
    // The corners sorted along the axis (ties in list order), each point equal to its
    // predecessor dropped, the middle one of the rest.
    auto &keys = local.keys;
    keys.resize(3 * n);
    const std::uint32_t *rank = data.rank[axis].data();
    for (size_t p = 0; p < n; ++p) {
        const size_t g = 3 * static_cast<size_t>(node->items[p]);
        keys[3 * p] = rank[g];
        keys[3 * p + 1] = rank[g + 1];
        keys[3 * p + 2] = rank[g + 2];
    }
    SortKeys(keys, local.spare);
    const std::uint32_t *point = data.pointAt[axis].data();
    size_t kept = 1;
    for (size_t i = 1; i < keys.size(); ++i)
        kept += point[keys[i]] != point[keys[i - 1]];
    size_t wanted = kept / 2, at = 0;
    for (size_t i = 1; wanted > 0; ++i)
        if (point[keys[i]] != point[keys[i - 1]]) {
            at = i;
            --wanted;
        }
    const double split = data.valueAt[axis][keys[at]];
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
        const double *c = data.corners.data() + 9 * static_cast<size_t>(r);
        bool isPositive = false, isOther = false;
        for (int k = 0; k < 3; ++k) {
            const double value = c[3 * k + axis] + d;
            isPositive = isPositive || value > 0;
            isOther = isOther || !(value > 0);
        }
        if (isPositive) {
            positive.push_back(r);
            GrowBox(positiveBounds, c);
        }
        if (isOther) {
            other.push_back(r);
            GrowBox(otherBounds, c);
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
    std::vector<std::uint32_t> firstOf(leaves.size());
    for (size_t i = 0, at = 0; i < leaves.size(); ++i) {
        firstOf[i] = static_cast<std::uint32_t>(at);
        at += leaves[i]->count;
    }
    tbb::parallel_for(tbb::blocked_range<size_t>(0, leaves.size(), 256), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i != range.end(); ++i) {
            const BuildNode *leaf = leaves[i];
            for (std::uint32_t e = 0; e < leaf->count; ++e) {
                const size_t r = leaf->items[e], at = firstOf[i] + static_cast<size_t>(e);
                m_leafFaces[at] = data.faces[r];
                std::copy_n(data.corners.data() + 9 * r, 9, m_leafCorners.data() + 9 * at);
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
