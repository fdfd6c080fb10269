#include "MeshAlgoFixtures.h"

#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshalgo/xQuadricSimplifier.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

using namespace meshalgo_fixtures;

namespace {

// A wavy open grid: decimation has something to keep.
vtkSmartPointer<vtkPolyData> Wavy(int n)
{
    auto mesh = Grid(n);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        mesh->GetPoints()->SetPoint(i, p[0], p[1], 0.3 * std::sin(0.7 * p[0]) * std::cos(0.5 * p[1]));
    }
    return mesh;
}

std::set<std::array<float, 3>> BorderPoints(vtkPolyData *mesh, int n)
{
    std::set<std::array<float, 3>> border;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        if (p[0] == 0 || p[1] == 0 || p[0] == n || p[1] == n)
            border.insert({float(p[0]), float(p[1]), float(p[2])});
    }
    return border;
}

} // namespace

TEST(MeshFilters, DecimationCopiesForTrivialReductionsAndKeepsTheBorder)
{
    auto mesh = Wavy(20);
    const vtkIdType polys = mesh->GetNumberOfPolys();
    for (float reduction : {0.0f, 1.0f, 1.5f, 0.0001f}) {
        vtkNew<vtkPolyData> target;
        DecimateMesh(mesh, target, reduction, nullptr, false, QString());
        EXPECT_EQ(target->GetNumberOfPolys(), polys) << reduction;
        EXPECT_EQ(Triangles(target), Triangles(mesh));
    }
    vtkNew<vtkPolyData> half;
    DecimateMesh(mesh, half, 0.5f, nullptr, false, QString());
    EXPECT_LE(half->GetNumberOfPolys(), polys / 2);
    EXPECT_GT(half->GetNumberOfPolys(), polys / 4);
    EXPECT_EQ(half->GetPoints()->GetDataType(), VTK_FLOAT);
    EXPECT_EQ(BorderPoints(half, 20), BorderPoints(mesh, 20)); // the open border stays
    // a mask of zeros replaces the border protection: the border may go
    std::vector<unsigned char> none(static_cast<size_t>(mesh->GetNumberOfPoints()), 0);
    vtkNew<vtkPolyData> free;
    DecimateMesh(mesh, free, 0.9f, none.data(), false, QString());
    EXPECT_LT(BorderPoints(free, 20).size(), BorderPoints(mesh, 20).size());
    // the target may be the source; a null target changes nothing
    DecimateMesh(mesh, mesh, 0.5f, nullptr, false, QString());
    EXPECT_EQ(mesh->GetNumberOfPolys(), half->GetNumberOfPolys());
    DecimateMesh(mesh, nullptr, 0.5f, nullptr, false, QString());
}

TEST(MeshFilters, SimplifierBookkeeping)
{
    xQuadricSimplifier simplifier;
    simplifier.Vertices.resize(5);
    const double p[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 7, 7}, {1, 1, 0}};
    for (int i = 0; i < 5; ++i)
        std::copy(p[i], p[i] + 3, simplifier.Vertices[static_cast<size_t>(i)].Position);
    simplifier.Vertices[4].Border = true;
    simplifier.Triangles.resize(2);
    const int corners[2][3] = {{0, 1, 2}, {1, 4, 2}};
    for (int t = 0; t < 2; ++t)
        std::copy(corners[t], corners[t] + 3, simplifier.Triangles[static_cast<size_t>(t)].Corners);
    simplifier.Simplify(5, 5.0, true);                // target above the count: no pass, compaction only
    ASSERT_EQ(simplifier.Vertices.size(), 4u);        // the unused vertex 3 is gone
    EXPECT_EQ(simplifier.Triangles[1].Corners[1], 3); // vertex 4 renumbered
    EXPECT_TRUE(simplifier.Vertices[3].Border);       // marks survive
    double position[3];
    // singular quadric (a plane), errors equal: the midpoint
    simplifier.UpdateMesh(0, true);
    simplifier.CalculateError(0, 1, position);
    EXPECT_DOUBLE_EQ(position[0], 0.5);
}

TEST(MeshFilters, CleaningAppendingAndOrientation)
{
    // two triangles with a duplicated shared point pair
    auto split = MakeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 3, 4, 5});
    vtkNew<vtkPolyData> unchanged;
    unchanged->DeepCopy(split);
    CleanPolyData(split, nullptr, false, false, false, QString());
    EXPECT_EQ(split->GetNumberOfPoints(), 6);
    CleanPolyData(split, split, false, false, false, QString()); // in place
    EXPECT_EQ(split->GetNumberOfPoints(), 4);

    vtkNew<vtkPolyData> empty, appended;
    std::vector<vtkPolyData *> one{empty.Get(), unchanged.Get(), nullptr};
    AppendMeshes(one, appended, false, false, false, false);
    EXPECT_EQ(appended->GetNumberOfPoints(), 6); // a plain copy, not cleaned
    vtkSmartPointer<vtkPolyData> grid = Grid(1);
    std::vector<vtkPolyData *> two{unchanged.Get(), grid.Get()};
    AppendMeshes(two, appended, false, false, false, true);
    EXPECT_EQ(appended->GetNumberOfPoints(), 4); // welded
    EXPECT_EQ(appended->GetNumberOfPolys(), 4);

    // mixed winding: one triangle of a closed box flipped
    auto box = Box(0, 0, 0, 1, 1, 1);
    auto triangles = Triangles(box);
    std::swap(triangles[3][1], triangles[3][2]);
    std::vector<vtkIdType> flat;
    for (const auto &t : triangles)
        flat.insert(flat.end(), t.begin(), t.end());
    std::vector<float> xyz;
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            xyz.push_back(static_cast<float>(box->GetPoint(i)[k]));
    auto mixed = MakeMesh(xyz, flat);
    vtkNew<vtkPolyData> oriented;
    OrientMeshTriangles(mixed, oriented, true);
    auto canonical = [](std::vector<std::array<vtkIdType, 3>> list) { // rotations aside
        for (auto &t : list)
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return list;
    };
    EXPECT_EQ(canonical(Triangles(oriented)), canonical(Triangles(box)));
    EXPECT_EQ(oriented->GetPointData()->GetNormals(), nullptr);
    EXPECT_EQ(oriented->GetCellData()->GetNormals(), nullptr);
}
