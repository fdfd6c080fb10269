#include "GeometryFixtures.h"

#include "OrvanCAD/geometry/xTriMesh.h"
#include "OrvanCAD/vtk/xCellArrayView.h"

#include <gtest/gtest.h>

#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>

using namespace geometry_fixtures;

namespace {

// The triangle's ids rotated so that the smallest comes first (orientation kept).
std::array<vtkIdType, 3> Canonical(const vtkIdType *t)
{
    const int k = static_cast<int>(std::min_element(t, t + 3) - t);
    return {t[k], t[(k + 1) % 3], t[(k + 2) % 3]};
}

} // namespace

TEST(xTriMesh, RoundTripKeepsPointsAndTrianglesUpToRotation)
{
    auto mesh = Sphere(2.0, 12);
    xTriMesh tri;
    PolyDataToTriMesh(mesh, tri);
    ASSERT_EQ(tri.n_vertices(), static_cast<size_t>(mesh->GetNumberOfPoints()));
    ASSERT_EQ(tri.n_faces(), static_cast<size_t>(mesh->GetNumberOfPolys()));

    vtkNew<vtkPolyData> back;
    vtkNew<vtkFloatArray> scalars;
    scalars->SetName("Values");
    scalars->SetNumberOfTuples(5);
    back->GetPointData()->AddArray(scalars);
    TriMeshToPolyData(tri, back);
    ASSERT_EQ(back->GetNumberOfPoints(), mesh->GetNumberOfPoints());
    EXPECT_EQ(back->GetPoints()->GetDataType(), VTK_FLOAT);
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(static_cast<float>(back->GetPoint(i)[k]), static_cast<float>(mesh->GetPoint(i)[k]));
    xTriangleCells a(mesh->GetPolys()), b(back->GetPolys());
    ASSERT_TRUE(b.IsValid());
    ASSERT_EQ(a.GetNumberOfTriangles(), b.GetNumberOfTriangles());
    for (vtkIdType t = 0; t < a.GetNumberOfTriangles(); ++t)
        ASSERT_EQ(Canonical(a[t]), Canonical(b[t])) << t;
    // attribute arrays stay attached, emptied
    ASSERT_NE(back->GetPointData()->GetArray("Values"), nullptr);
    EXPECT_EQ(back->GetPointData()->GetArray("Values")->GetNumberOfTuples(), 0);
}

TEST(xTriMesh, EmptyInputs)
{
    xTriMesh tri;
    vtkNew<vtkPolyData> noPolys;
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    noPolys->SetPoints(points);
    PolyDataToTriMesh(noPolys, tri);
    EXPECT_EQ(tri.n_vertices(), 0u);

    auto mesh = LPrism();
    TriMeshToPolyData(tri, mesh);
    EXPECT_EQ(mesh->GetNumberOfPoints(), 0);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 0);
}
