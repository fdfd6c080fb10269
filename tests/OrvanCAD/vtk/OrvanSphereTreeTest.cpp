#include "LocatorFixtures.h"
#include "OrvanCAD/vtk/OrvanSphereTree.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

using namespace locator_fixtures;
using orvan::vtkSphereTree;

namespace {

vtkSmartPointer<vtkPolyData> TriangleSoup(const std::vector<float> &xyz, int pointType = VTK_FLOAT)
{
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    pts->SetDataType(pointType);
    vtkNew<vtkCellArray> polys;
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        pts->InsertNextPoint(xyz[i], xyz[i + 1], xyz[i + 2]);
    for (vtkIdType t = 0; t < pts->GetNumberOfPoints() / 3; ++t) {
        const vtkIdType ids[3] = {3 * t, 3 * t + 1, 3 * t + 2};
        polys->InsertNextCell(3, ids);
    }
    pd->SetPoints(pts);
    pd->SetPolys(polys);
    return pd;
}

struct SphereTreeWarnings : vtkCommand {
    static SphereTreeWarnings *New() { return new SphereTreeWarnings; }
    void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
    int Count = 0;
};

} // namespace

// Spheres circumscribe the cell's bounding box; the same whether the mesh is read from
// its float arrays or (double points) through the data set's cells.
TEST(SphereTree, CellSpheresAndInclusivePlaneTest)
{
    for (int type : {VTK_FLOAT, VTK_DOUBLE}) {
        auto mesh = TriangleSoup({0, 0, 0, 2, 0, 0, 0, 2, 0, /* */ 5, 5, 5, 5, 5, 5, 5, 5, 5}, type);
        vtkNew<vtkSphereTree> tree;
        vtkIdType count = -7;
        const double o[3] = {1, 1, 0}, zn[3] = {0, 0, 1};
        EXPECT_EQ(tree->SelectPlane(o, zn, count), nullptr);
        EXPECT_EQ(count, -7);
        tree->Build(mesh);
        const double *s = tree->GetCellSpheres();
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s[0], 1.0);
        EXPECT_DOUBLE_EQ(s[1], 1.0);
        EXPECT_DOUBLE_EQ(s[2], 0.0);
        EXPECT_DOUBLE_EQ(s[3], std::sqrt(2.0));
        EXPECT_EQ(s[7], 0.0); // coincident vertices

        // A plane at distance exactly sqrt(2) from the first centre touches its sphere.
        const double touching[3] = {1 + std::sqrt(2.0), 1, 0}, xn[3] = {2, 0, 0};
        const unsigned char *sel = tree->SelectPlane(touching, xn, count);
        EXPECT_EQ(sel[0], 1);
        EXPECT_EQ(sel[1], 0);
        EXPECT_EQ(count, 1);
        const double throughPoint[3] = {5, 0, 0};
        sel = tree->SelectPlane(throughPoint, xn, count);
        EXPECT_EQ(sel[1], 1);
        EXPECT_EQ(sel[0], 0);
        const double zero[3] = {0, 0, 0};
        tree->SelectPlane(o, zero, count);
        EXPECT_EQ(count, 2);
    }
}

TEST(SphereTree, SettingsHierarchyAndUpToDateBuilds)
{
    vtkNew<vtkSphereTree> tree;
    tree->SetResolution(1);
    EXPECT_EQ(tree->GetResolution(), 2);
    tree->SetResolution(25);
    EXPECT_EQ(tree->GetResolution(), 10);
    tree->SetMaximumNumberOfLevels(0);
    EXPECT_EQ(tree->GetMaximumNumberOfLevels(), 1);
    tree->SetMaximumNumberOfLevels(50);
    EXPECT_EQ(tree->GetMaximumNumberOfLevels(), 20);
    tree->SetResolution(3);

    vtkSmartPointer<vtkPolyData> sphere = Sphere(1.0, 40);
    tree->Build(sphere);
    EXPECT_EQ(tree->GetNumberOfLevels(), 2);
    const auto *h = tree->GetHierarchy();
    ASSERT_NE(h, nullptr);
    // Every cell is listed once, and each bin's sphere encloses its cells' spheres.
    EXPECT_EQ(h->Offsets.back(), sphere->GetNumberOfCells());
    EXPECT_LE(h->GridSize, sphere->GetNumberOfCells()); // no more bins than cells
    EXPECT_GT(h->GridSize, 1);
    std::vector<int> seen(sphere->GetNumberOfCells(), 0);
    for (vtkIdType bin = 0; bin < h->GridSize; ++bin) {
        const double *g = h->GridSpheres.data() + 4 * bin;
        for (vtkIdType k = h->Offsets[bin]; k < h->Offsets[bin + 1]; ++k) {
            const vtkIdType c = h->CellMap[k];
            ++seen[c];
            const double *s = tree->GetCellSpheres() + 4 * c;
            const double d = std::sqrt((s[0] - g[0]) * (s[0] - g[0]) + (s[1] - g[1]) * (s[1] - g[1]) +
                                       (s[2] - g[2]) * (s[2] - g[2]));
            EXPECT_LE(d + s[3], g[3] * (1 + 1e-9) + 1e-12);
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size()));
    const double *spheres = tree->GetCellSpheres();
    tree->Build(sphere); // up to date: nothing rebuilt
    EXPECT_EQ(tree->GetCellSpheres(), spheres);
    EXPECT_EQ(tree->GetHierarchy(), h);

    // Without the hierarchy, the average radius keeps the value of the last build with it.
    vtkNew<vtkSphereTree> plain;
    plain->BuildHierarchyOff();
    plain->Build(sphere);
    EXPECT_EQ(plain->GetAverageRadius(), 0.0);
    EXPECT_EQ(plain->GetHierarchy(), nullptr);
    EXPECT_GT(tree->GetAverageRadius(), 0.0);
}

TEST(SphereTree, FlatSphereBoundsWarnAndBuildNoHierarchy)
{
    // Errors and warnings reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    // Zero-radius cells in one plane: the sphere bounds are empty along z.
    auto mesh = TriangleSoup({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0});
    vtkNew<vtkSphereTree> tree;
    vtkNew<SphereTreeWarnings> warnings;
    tree->AddObserver(vtkCommand::WarningEvent, warnings);
    tree->Build(mesh);
    EXPECT_EQ(warnings->Count, 1);
    EXPECT_EQ(tree->GetNumberOfLevels(), 2);
    EXPECT_EQ(tree->GetHierarchy(), nullptr);
    vtkIdType count = 0;
    const double o[3] = {1, 1, 0}, n[3] = {1, 0, 0};
    ASSERT_NE(tree->SelectPlane(o, n, count), nullptr);
    EXPECT_EQ(count, 1);
    vtkObject::SetGlobalWarningDisplay(display);
}
