#include "OrvanCAD/halfedge/xFaceBSP.h"

#include "OrvanCAD/halfedge/xHalfEdgeMesh.h"
#include "OrvanCAD/halfedge/xPointTriangleDistance.h"

#include <tbb/parallel_invoke.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <stdexcept>

class xFaceBSPNode
{
public:
    std::vector<xTriMesh::FaceHandle> faces;
    // While the node waits to be split: its corners (j = 3 x list position + corner)
    // sorted along x, y and z by coordinate, then by j. A child's lists are its parent's
    // filtered (list positions keep their order in the children), so only the root sorts.
    std::vector<std::uint32_t> sorted[3];
    std::unique_ptr<xFaceBSPNode> positive, other;
    double plane[4] = {0, 0, 0, 0};
    double min[3], max[3];                 // the partition's box (chooses the split axis)
    double bounds[6] = {0, 0, 0, 0, 0, 0}; // the box of the node's triangles (prunes queries)
    std::vector<double> corners;           // a leaf's triangles, nine coordinates each
};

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

void xFaceBSP::Corners(xTriMesh::FaceHandle face, const xTriMesh::Point *corners[3]) const
{
    const xTriMesh::Point *first = m_corners.data() + 3 * static_cast<size_t>(face.idx());
    for (int k = 0; k < 3; ++k)
        corners[k] = first + k;
}

void xFaceBSP::Bound(xFaceBSPNode *node) const
{
    const double big = std::numeric_limits<double>::infinity();
    double *b = node->bounds;
    b[0] = b[2] = b[4] = big;
    b[1] = b[3] = b[5] = -big;
    for (auto face : node->faces) {
        const xTriMesh::Point *c[3];
        Corners(face, c);
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                b[2 * a] = std::min(b[2 * a], (*c[k])[a]);
                b[2 * a + 1] = std::max(b[2 * a + 1], (*c[k])[a]);
            }
    }
}

void xFaceBSP::build(int maxFaces, int maxDepth)
{
    m_root = std::make_unique<xFaceBSPNode>();
    m_root->faces.swap(m_pending);
    m_pending.clear();
    m_nodes = 1;
    // the corners of every face, read once from the mesh
    int last = -1;
    for (auto face : m_root->faces)
        last = std::max(last, face.idx());
    m_corners.assign(3 * static_cast<size_t>(last + 1), xTriMesh::Point(0, 0, 0));
    for (auto face : m_root->faces) {
        const auto corners = FaceCorners(m_mesh, face);
        std::copy(corners.begin(), corners.end(), m_corners.begin() + 3 * static_cast<std::ptrdiff_t>(face.idx()));
    }
    const double big = std::numeric_limits<float>::max();
    std::fill(m_root->min, m_root->min + 3, big);
    std::fill(m_root->max, m_root->max + 3, -big);
    for (auto face : m_root->faces) {
        const xTriMesh::Point *c[3];
        Corners(face, c);
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) {
                m_root->min[a] = std::min(m_root->min[a], (*c[k])[a]);
                m_root->max[a] = std::max(m_root->max[a], (*c[k])[a]);
            }
    }
    Bound(m_root.get());
    const size_t n = m_root->faces.size();
    if (maxDepth != 0 && n > static_cast<size_t>(std::max(maxFaces, 0))) {
        auto sortAxis = [&](int axis) {
            std::vector<std::pair<double, std::uint32_t>> keys(3 * n);
            for (std::uint32_t j = 0; j < 3 * n; ++j)
                keys[j] = {m_corners[3 * static_cast<size_t>(m_root->faces[j / 3].idx()) + j % 3][axis], j};
            tbb::parallel_sort(keys.begin(), keys.end()); // the pairs are distinct: same order as a stable sort
            auto &order = m_root->sorted[axis];
            order.resize(3 * n);
            for (size_t i = 0; i < keys.size(); ++i)
                order[i] = keys[i].second;
        };
        tbb::parallel_invoke([&] { sortAxis(0); }, [&] { sortAxis(1); }, [&] { sortAxis(2); });
    }
    Split(m_root.get(), maxFaces, maxDepth);
}

void xFaceBSP::MakeLeaf(xFaceBSPNode *node) const
{
    node->corners.reserve(9 * node->faces.size());
    for (auto face : node->faces) {
        const xTriMesh::Point *c[3];
        Corners(face, c);
        for (int k = 0; k < 3; ++k)
            node->corners.insert(node->corners.end(), c[k]->data(), c[k]->data() + 3);
    }
}

void xFaceBSP::Split(xFaceBSPNode *node, int maxFaces, int depth)
{
    const size_t n = node->faces.size();
    if (depth == 0 || n <= static_cast<size_t>(std::max(maxFaces, 0))) {
        MakeLeaf(node);
        return;
    }
    const double extent[3] = {node->max[0] - node->min[0], node->max[1] - node->min[1], node->max[2] - node->min[2]};
    int axis = 0;
    if (extent[1] > extent[axis])
        axis = 1;
    if (extent[2] > extent[axis])
        axis = 2;
    // The corners sorted along the axis (by value, then by list position), points equal to
    // their predecessor dropped, the middle one of the rest.
    const std::vector<std::uint32_t> &keys = node->sorted[axis];
    auto corner = [&](std::uint32_t j) -> const xTriMesh::Point & {
        return m_corners[3 * static_cast<size_t>(node->faces[j / 3].idx()) + j % 3];
    };
    auto keptRun = [&](size_t stopAt) { // the number kept, or the stopAt-th kept key's index
        size_t kept = 0, last = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (kept == 0 || !(corner(keys[i]) == corner(keys[last]))) {
                if (kept == stopAt)
                    return i;
                last = i;
                ++kept;
            }
        return kept;
    };
    const size_t kept = keptRun(std::numeric_limits<size_t>::max());
    const xTriMesh::Point split = corner(keys[keptRun(kept / 2)]);
    double plane[4] = {0, 0, 0, -split[axis]};
    plane[axis] = 1;
    std::vector<xTriMesh::FaceHandle> positive, other;
    positive.reserve(n / 2);
    other.reserve(n / 2);
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> positiveAt(n, kNone), otherAt(n, kNone); // list positions in the children
    for (size_t p = 0; p < n; ++p) {
        const xTriMesh::Point *c[3];
        Corners(node->faces[p], c);
        bool isPositive = false, isOther = false;
        for (int k = 0; k < 3; ++k) {
            const double value = (*c[k])[axis] + plane[3];
            isPositive = isPositive || value > 0;
            isOther = isOther || !(value > 0);
        }
        if (isPositive) {
            positiveAt[p] = static_cast<std::uint32_t>(positive.size());
            positive.push_back(node->faces[p]);
        }
        if (isOther) {
            otherAt[p] = static_cast<std::uint32_t>(other.size());
            other.push_back(node->faces[p]);
        }
    }
    if (positive.size() == n || other.size() == n) {
        for (auto &list : node->sorted)
            std::vector<std::uint32_t>().swap(list);
        MakeLeaf(node);
        return;
    }
    // The children's sorted corners, for the children that will be split.
    const auto willSplit = [&](size_t faces) {
        return depth - 1 != 0 && faces > static_cast<size_t>(std::max(maxFaces, 0));
    };
    const bool splitPositive = willSplit(positive.size()), splitOther = willSplit(other.size());
    std::vector<std::uint32_t> positiveSorted[3], otherSorted[3];
    auto filter = [&](int a) {
        if (splitPositive)
            positiveSorted[a].reserve(3 * positive.size());
        if (splitOther)
            otherSorted[a].reserve(3 * other.size());
        for (const std::uint32_t j : node->sorted[a]) {
            const std::uint32_t p = j / 3, k = j % 3;
            if (splitPositive && positiveAt[p] != kNone)
                positiveSorted[a].push_back(3 * positiveAt[p] + k);
            if (splitOther && otherAt[p] != kNone)
                otherSorted[a].push_back(3 * otherAt[p] + k);
        }
        std::vector<std::uint32_t>().swap(node->sorted[a]);
    };
    if (n > 4096)
        tbb::parallel_invoke([&] { filter(0); }, [&] { filter(1); }, [&] { filter(2); });
    else
        for (int a = 0; a < 3; ++a)
            filter(a);
    std::vector<xTriMesh::FaceHandle>().swap(node->faces);
    std::copy(plane, plane + 4, node->plane);
    node->positive = std::make_unique<xFaceBSPNode>();
    node->other = std::make_unique<xFaceBSPNode>();
    node->positive->faces.swap(positive);
    node->other->faces.swap(other);
    for (int a = 0; a < 3; ++a) {
        node->positive->sorted[a].swap(positiveSorted[a]);
        node->other->sorted[a].swap(otherSorted[a]);
    }
    m_nodes += 2;
    for (xFaceBSPNode *child : {node->positive.get(), node->other.get()}) {
        std::copy(node->min, node->min + 3, child->min);
        std::copy(node->max, node->max + 3, child->max);
    }
    node->positive->min[axis] = split[axis];
    node->other->max[axis] = split[axis];
    Bound(node->positive.get());
    Bound(node->other.get());
    // the two subtrees share nothing: large ones are built at the same time
    auto positiveSide = [&] { Split(node->positive.get(), maxFaces, depth - 1); };
    auto otherSide = [&] { Split(node->other.get(), maxFaces, depth - 1); };
    if (n > 4096)
        tbb::parallel_invoke(positiveSide, otherSide);
    else {
        positiveSide();
        otherSide();
    }
}

void xFaceBSP::Search(const xFaceBSPNode *node, const double q[3], double &best, xTriMesh::FaceHandle &face) const
{
    // Nothing in a box at least as far as the best can replace it (replacement is strict).
    double gap = 0;
    for (int a = 0; a < 3; ++a) {
        const double below = node->bounds[2 * a] - q[a], above = q[a] - node->bounds[2 * a + 1];
        const double d = std::max({below, above, 0.0});
        gap += d * d;
    }
    if (!(gap < best))
        return;
    if (!node->positive) {
        const double *c = node->corners.data();
        for (size_t i = 0; i < node->faces.size(); ++i, c += 9) {
            double nearest[3];
            const double d = distPointTriangleSquared(q, c, c + 3, c + 6, nearest, true);
            if (d < best) {
                best = d;
                face = node->faces[i];
            }
        }
        return;
    }
    const double s = node->plane[0] * q[0] + node->plane[1] * q[1] + node->plane[2] * q[2] + node->plane[3];
    const xFaceBSPNode *near = s > 0 ? node->positive.get() : node->other.get();
    const xFaceBSPNode *far = s > 0 ? node->other.get() : node->positive.get();
    Search(near, q, best, face);
    if (s * s < best)
        Search(far, q, best, face);
}

xTriMesh::FaceHandle xFaceBSP::Nearest(const double point[3], double &distance) const
{
    if (!m_root)
        throw std::runtime_error("It seems like the BSP hasn't been built, yet. Did you call build(...)?");
    double best = std::numeric_limits<double>::infinity();
    xTriMesh::FaceHandle face;
    Search(m_root.get(), point, best, face);
    distance = std::sqrt(best);
    return face;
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
