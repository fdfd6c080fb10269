#include "MeshTreeIntersection.h"

#include "OrvanCAD/vtk/xCellArrayView.h"

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangle.h>

#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

namespace {

using xml::boolean::Box3f;
using xml::rtree::TriangleNode;

// Maps the second frame into the first: first⁻¹ · second, as a 3x4 affine matrix.
struct Affine
{
    double m[3][4];

    void Apply(const float p[3], double out[3]) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3];
    }
};

// Axis-aligned box in double precision.
struct Box
{
    double lo[3];
    double hi[3];

    bool Overlaps(const Box &o) const
    {
        for (int k = 0; k < 3; ++k)
            if (lo[k] > o.hi[k] || o.lo[k] > hi[k])
                return false;
        return true;
    }
};

// A node's float box, widened by the float rounding of its corners so that touching
// triangles are never cut off by the box test.
Box Widen(const Box3f &b)
{
    Box box;
    for (int k = 0; k < 3; ++k)
    {
        const double c = b.center[k];
        const double h = b.halfExtent[k];
        const double pad = 4.0 * 1.1920929e-7 * (std::fabs(c) + h) + 1e-12;
        box.lo[k] = c - h - pad;
        box.hi[k] = c + h + pad;
    }
    return box;
}

// The enclosing box of a second-frame box after the affine map.
Box Enclose(const Box3f &b, const Affine &a)
{
    const Box wide = Widen(b);
    Box box;
    for (int r = 0; r < 3; ++r)
    {
        double c = a.m[r][3];
        double h = 0;
        for (int k = 0; k < 3; ++k)
        {
            const double ck = 0.5 * (wide.lo[k] + wide.hi[k]);
            const double hk = 0.5 * (wide.hi[k] - wide.lo[k]);
            c += a.m[r][k] * ck;
            h += std::fabs(a.m[r][k]) * hk;
        }
        // The rotation's own rounding: a relative margin on the result.
        const double pad = 1e-12 * (std::fabs(c) + h) + 1e-12;
        box.lo[r] = c - h - pad;
        box.hi[r] = c + h + pad;
    }
    return box;
}

class Walker
{
public:
    Walker(const xMeshTree &first, const xMeshTree &second, const Affine &secondToFirst, int parallelDepth)
        : m_first(first), m_second(second), m_map(secondToFirst), m_parallelDepth(parallelDepth)
    {
    }

    bool Run()
    {
        Visit(m_first.tree.root(), m_second.tree.root(), 0);
        return m_found.load(std::memory_order_relaxed);
    }

private:
    const TriangleNode &FirstNode(int i) const { return m_first.tree.nodes[static_cast<size_t>(i)]; }
    const TriangleNode &SecondNode(int i) const { return m_second.tree.nodes[static_cast<size_t>(i)]; }

    static double Volume(const Box3f &b)
    {
        return static_cast<double>(b.halfExtent[0]) * b.halfExtent[1] * b.halfExtent[2];
    }

    void Visit(int a, int b, int depth)
    {
        if (m_found.load(std::memory_order_relaxed))
            return;
        const TriangleNode &na = FirstNode(a);
        const TriangleNode &nb = SecondNode(b);
        if (!Widen(na.box).Overlaps(Enclose(nb.box, m_map)))
            return;
        const bool leafA = na.firstChild < 0;
        const bool leafB = nb.firstChild < 0;
        if (leafA && leafB)
        {
            CompareLeaves(na, nb);
            return;
        }
        // Open the inner node; of two inner nodes the one with the larger box.
        const bool openFirst = !leafA && (leafB || Volume(na.box) >= Volume(nb.box));
        int children[16];
        int count = 0;
        for (int c = openFirst ? na.firstChild : nb.firstChild; c >= 0 && count < 16;
             c = openFirst ? FirstNode(c).nextSibling : SecondNode(c).nextSibling)
            children[count++] = c;
        auto visitChild = [&](int i) {
            if (openFirst)
                Visit(children[i], b, depth + 1);
            else
                Visit(a, children[i], depth + 1);
        };
        if (depth < m_parallelDepth && count > 1)
            tbb::parallel_for(0, count, visitChild);
        else
            for (int i = 0; i < count; ++i)
                visitChild(i);
    }

    void CompareLeaves(const TriangleNode &na, const TriangleNode &nb)
    {
        const Box boxA = Widen(na.box);
        for (int idB : nb.ids)
        {
            const float *cb = m_second.corners.data() + 9 * static_cast<size_t>(idB);
            double q[3][3];
            Box triB;
            for (int v = 0; v < 3; ++v)
                m_map.Apply(cb + 3 * v, q[v]);
            for (int k = 0; k < 3; ++k)
            {
                triB.lo[k] = std::min({q[0][k], q[1][k], q[2][k]});
                triB.hi[k] = std::max({q[0][k], q[1][k], q[2][k]});
            }
            if (!boxA.Overlaps(triB))
                continue;
            for (int idA : na.ids)
            {
                const float *ca = m_first.corners.data() + 9 * static_cast<size_t>(idA);
                double p[3][3];
                for (int v = 0; v < 3; ++v)
                    for (int k = 0; k < 3; ++k)
                        p[v][k] = ca[3 * v + k];
                if (vtkTriangle::TrianglesIntersect(p[0], p[1], p[2], q[0], q[1], q[2]))
                {
                    m_found.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    }

    const xMeshTree &m_first;
    const xMeshTree &m_second;
    Affine m_map;
    int m_parallelDepth;
    std::atomic<bool> m_found{false};
};

} // namespace

bool BuildMeshTree(vtkPolyData *mesh, xMeshTree &tree)
{
    tree.Clear();
    if (!mesh || !mesh->GetPoints() || mesh->GetNumberOfPoints() == 0 || !mesh->GetPolys())
        return false;
    const xTriangleCells triangles(mesh->GetPolys());
    if (!triangles.IsValid() || triangles.GetNumberOfTriangles() == 0)
        return false;
    std::vector<xml::rtree::TriangleEntry> entries = xml::rtree::makeTriangleEntries(mesh);
    if (entries.empty())
        return false;
    vtkPoints *points = mesh->GetPoints();
    const long long count = triangles.GetNumberOfTriangles();
    tree.corners.resize(static_cast<size_t>(9 * count));
    const vtkIdType *ids = triangles.Data();
    tbb::parallel_for(0LL, count, [&](long long t) {
        for (int v = 0; v < 3; ++v)
        {
            double p[3];
            points->GetPoint(ids[3 * t + v], p);
            for (int k = 0; k < 3; ++k)
                tree.corners[static_cast<size_t>(9 * t + 3 * v + k)] = static_cast<float>(p[k]);
        }
    });
    xml::rtree::build(tree.tree, entries);
    tree.triangleCount = count;
    tree.built = !tree.tree.nodes.empty();
    return tree.built;
}

bool MeshTreesIntersect(vtkPolyData *firstMesh, const xMeshTree &firstTree, vtkMatrix4x4 *firstMatrix,
                        vtkPolyData *secondMesh, const xMeshTree &secondTree, vtkMatrix4x4 *secondMatrix,
                        int parallelDepth)
{
    if (!firstTree.built || !secondTree.built)
        throw std::logic_error("mesh tree not built");
    // A tree built from another state of the mesh would compare stale triangles.
    auto stale = [](vtkPolyData *mesh, const xMeshTree &tree) {
        return mesh && (!mesh->GetPolys() || mesh->GetPolys()->GetNumberOfCells() != tree.triangleCount);
    };
    if (stale(firstMesh, firstTree) || stale(secondMesh, secondTree))
        throw std::invalid_argument("mesh tree built from another mesh");
    vtkNew<vtkMatrix4x4> inverseFirst;
    if (firstMatrix)
        vtkMatrix4x4::Invert(firstMatrix, inverseFirst);
    vtkNew<vtkMatrix4x4> map;
    if (secondMatrix)
        vtkMatrix4x4::Multiply4x4(inverseFirst, secondMatrix, map);
    else
        map->DeepCopy(inverseFirst);
    Affine affine;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            affine.m[r][c] = map->GetElement(r, c);
    return Walker(firstTree, secondTree, affine, parallelDepth).Run();
}
