#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace meshalgo_fixtures;

namespace {

using Loops = std::vector<std::vector<vtkIdType>>;

// Every loop edge runs as in one of its triangles: the mesh lies on the loop's left.
void ExpectMeshOnTheLeft(vtkPolyData *mesh, const Loops &loops)
{
    std::set<std::pair<vtkIdType, vtkIdType>> directed;
    for (const auto &t : Triangles(mesh))
        for (int k = 0; k < 3; ++k)
            directed.insert({t[k], t[(k + 1) % 3]});
    for (const auto &loop : loops)
        for (size_t i = 0; i + 1 < loop.size(); ++i)
            EXPECT_TRUE(directed.count({loop[i], loop[i + 1]})) << loop[i] << "->" << loop[i + 1];
}

// An annulus of 8 outer and 8 inner points, ring by ring (outer 0-7, inner 8-15).
vtkSmartPointer<vtkPolyData> Annulus()
{
    std::vector<float> xyz;
    for (float r : {2.0f, 1.0f})
        for (int i = 0; i < 8; ++i)
            xyz.insert(xyz.end(), {r * std::cos(i * 0.785398f), r * std::sin(i * 0.785398f), 0});
    std::vector<vtkIdType> tris;
    for (vtkIdType i = 0; i < 8; ++i) {
        const vtkIdType j = (i + 1) % 8;
        tris.insert(tris.end(), {i, j, 8 + j, i, 8 + j, 8 + i});
    }
    return MakeMesh(xyz, tris);
}

} // namespace

TEST(MeshBoundaryLoops, TriangleAnnulusAndClosedMesh)
{
    auto triangle = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    vtkNew<vtkPolyData> out;
    ExtractBoundaryLoops(triangle, out);
    EXPECT_EQ(out->GetNumberOfPoints(), 3);
    EXPECT_EQ(Lines(out), (Loops{{0, 1, 2, 0}}));
    EXPECT_TRUE(HasBoundary(triangle));

    auto annulus = Annulus();
    const Loops loops = FindBoundaryVertexLoops(annulus);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].front(), 0); // the outer loop holds the lowest edge key
    EXPECT_EQ(loops[0].size(), 9u);
    EXPECT_EQ(loops[1].front(), 9); // the inner loop runs backwards: its lowest key is 9 -> 8
    ExpectMeshOnTheLeft(annulus, loops);

    auto box = Box(0, 0, 0, 1, 1, 1);
    EXPECT_FALSE(HasBoundary(box));
    ExtractBoundaryLoops(box, out); // no border: the target keeps what it held
    EXPECT_EQ(Lines(out), (Loops{{0, 1, 2, 0}}));
}

TEST(MeshBoundaryLoops, BowTieAndOppositeWinding)
{
    // two triangles meeting at vertex 0 only: one loop through 0 twice
    auto bowTie = MakeMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, -1, 0, 0, -1, -1, 0}, {0, 1, 2, 0, 3, 4});
    const Loops loops = FindBoundaryVertexLoops(bowTie);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 7u);
    EXPECT_EQ(std::count(loops[0].begin(), loops[0].end(), 0), 3); // start, middle, end
    ExpectMeshOnTheLeft(bowTie, loops);
    vtkNew<vtkPolyData> out;
    ExtractBoundaryLoops(bowTie, out);
    EXPECT_EQ(out->GetNumberOfPoints(), 6); // one point per visit
    const auto cell = Lines(out)[0];
    EXPECT_EQ(cell.front(), cell.back());
    EXPECT_EQ(cell[0], cell[3]); // both visits of vertex 0 refer to one point

    // (a, b, c) and (b, c, d) of opposite winding: three open pieces, one repeating c
    auto opposite = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 1, 2, 1, 2, 3});
    const Loops pieces = FindBoundaryVertexLoops(opposite);
    ASSERT_EQ(pieces.size(), 3u);
    int repeatsC = 0;
    for (const auto &piece : pieces) {
        EXPECT_NE(piece.front(), piece.back());
        repeatsC += std::count(piece.begin(), piece.end(), 2) == 2;
    }
    EXPECT_EQ(repeatsC, 1);
}

TEST(MeshBoundaryLoops, SerialAndParallelKeySortsAgree)
{
    // 1666 triangles (4998 keys) and the same plus a lone triangle (5001 keys)
    std::vector<float> xyz;
    std::vector<vtkIdType> tris;
    for (int i = 0; i <= 833; ++i)
        xyz.insert(xyz.end(), {float(i), 0, 0, float(i), 1, 0});
    for (vtkIdType i = 0; i < 833; ++i)
        tris.insert(tris.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i, 2 * i + 3, 2 * i + 1});
    auto small = MakeMesh(xyz, tris);
    xyz.insert(xyz.end(), {0, 5, 0, 1, 5, 0, 0, 6, 0});
    const vtkIdType base = static_cast<vtkIdType>(xyz.size() / 3) - 3;
    tris.insert(tris.end(), {base, base + 1, base + 2});
    auto large = MakeMesh(xyz, tris);
    const Loops a = FindBoundaryVertexLoops(small), b = FindBoundaryVertexLoops(large);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(a[0].size(), 2u * 834 + 1);
}
