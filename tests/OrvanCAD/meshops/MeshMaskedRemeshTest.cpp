#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshMaskedRemesh.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

using namespace triangle_meshes;

namespace {

bool Conforming(vtkPolyData *mesh)
{
    // Every directed edge once at most, every undirected edge at most twice.
    std::map<std::pair<vtkIdType, vtkIdType>, int> directed;
    xTriangleCells tris(mesh->GetPolys());
    for (vtkIdType t = 0; t < tris.GetNumberOfTriangles(); ++t)
        for (int k = 0; k < 3; ++k)
            if (++directed[{tris[t][k], tris[t][(k + 1) % 3]}] > 1)
                return false;
    return true;
}

TEST(RefineMeshMasked, SplitsLongEdgesConformingAndKeepsHeldEdges)
{
    auto triangle = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    std::vector<unsigned char> mask;
    RefineMeshMasked(triangle, mask, nullptr, 0.2f, 2);
    EXPECT_EQ(triangle->GetNumberOfPolys(), 16);
    EXPECT_EQ(mask.size(), static_cast<size_t>(triangle->GetNumberOfPoints())); // empty: zeros, resized
    EXPECT_TRUE(Conforming(triangle));

    // Held corners: the edge between two held points stays; all held keeps it whole.
    auto held = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    std::vector<unsigned char> two{1, 1, 0};
    RefineMeshMasked(held, two, nullptr, 0.2f, 1);
    EXPECT_EQ(held->GetNumberOfPolys(), 3); // two edges split: three triangles
    EXPECT_EQ(two, (std::vector<unsigned char>{1, 1, 0, 0, 0}));
    auto whole = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
    std::vector<unsigned char> all{1, 1, 1};
    RefineMeshMasked(whole, all, nullptr, 0.2f, 3);
    EXPECT_EQ(whole->GetNumberOfPolys(), 1);

    // A closed sphere stays closed; an edge exactly at the limit is not split.
    auto sphere = Sphere(1.0, 12);
    std::vector<unsigned char> none;
    RefineMeshMasked(sphere, none, nullptr, 0.2f, 2);
    EXPECT_FALSE(HasBoundary(sphere));
    EXPECT_TRUE(Conforming(sphere));
    auto square = Grid(1);
    std::vector<unsigned char> free;
    RefineMeshMasked(square, free, nullptr, 1.0f, 1);
    EXPECT_EQ(square->GetNumberOfPolys(), 4); // only the diagonal (sqrt 2) splits
}

TEST(DecimateMeshMasked, HalvesAFreeSphereAndNeverMovesLockedVertices)
{
    auto sphere = Sphere(1.0, 40);
    const vtkIdType before = sphere->GetNumberOfPolys();
    std::vector<unsigned char> mask;
    DecimateMeshMasked(sphere, mask, 0.5f, 1, 0.0f);
    EXPECT_LE(sphere->GetNumberOfPolys(), before * 6 / 10);
    EXPECT_EQ(mask.size(), static_cast<size_t>(sphere->GetNumberOfPoints()));
    EXPECT_FALSE(HasBoundary(sphere));

    auto grid = Grid(10);
    std::vector<unsigned char> border(static_cast<size_t>(grid->GetNumberOfPoints()), 0);
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i) {
        const double *p = grid->GetPoint(i);
        border[static_cast<size_t>(i)] = p[0] == 0 || p[0] == 10 || p[1] == 0 || p[1] == 10;
    }
    DecimateMeshMasked(grid, border, 0.5f, 2, 0.0f);
    int locked = 0;
    for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
        if (border[static_cast<size_t>(i)]) {
            ++locked;
            const double *p = grid->GetPoint(i);
            EXPECT_TRUE(p[0] == 0 || p[0] == 10 || p[1] == 0 || p[1] == 10);
        }
    EXPECT_EQ(locked, 40);
    // Fractions 0 and 1 change nothing.
    const vtkIdType count = grid->GetNumberOfPolys();
    DecimateMeshMasked(grid, border, 0.0f, 1, 0.0f);
    DecimateMeshMasked(grid, border, 1.0f, 1, 0.0f);
    EXPECT_EQ(grid->GetNumberOfPolys(), count);
}

TEST(RemeshKeepingBoundary, BorderPointsKeepTheirCoordinates)
{
    auto grid = Grid(8);
    std::vector<std::vector<double>> border;
    const auto loops = FindBoundaryVertexLoops(grid);
    for (vtkIdType id : loops.front()) {
        const double *p = grid->GetPoint(id);
        border.push_back({p[0], p[1], p[2]});
    }
    RemeshKeepingBoundary(grid, 2, 2, 4, 0.6f);
    ASSERT_GT(grid->GetNumberOfPolys(), 0);
    EXPECT_TRUE(Conforming(grid));
    for (const auto &b : border) {
        bool found = false;
        for (vtkIdType i = 0; i < grid->GetNumberOfPoints() && !found; ++i) {
            const double *p = grid->GetPoint(i);
            found = p[0] == b[0] && p[1] == b[1] && p[2] == b[2];
        }
        EXPECT_TRUE(found) << b[0] << " " << b[1];
    }
}

} // namespace
