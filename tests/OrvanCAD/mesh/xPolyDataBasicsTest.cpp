#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>
#include <limits>

using namespace mesh_fixtures;

TEST(xPolyDataBasics, BoundsCoverEveryPointSkipNaNAndHonourFreeze)
{
    auto mesh = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    double b[6];
    mesh->GetBounds(b);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], -1.0);

    // points without cells, one NaN coordinate
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh->SetPoints(Points({0, 0, 0, 4, -2, 1, nan, 7, 0}));
    mesh->GetBounds(b);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_EQ(b[1], 4.0);
    EXPECT_EQ(b[2], -2.0);
    EXPECT_EQ(b[3], 7.0);
    EXPECT_EQ(b[5], 1.0);

    xPolyData::SetFreezeBounds(mesh, true);
    mesh->GetPoints()->SetPoint(0, -10, 0, 0);
    mesh->GetPoints()->Modified();
    mesh->GetBounds(b);
    EXPECT_EQ(b[0], 0.0);
    xPolyData::SetFreezeBounds(mesh, false);
    mesh->GetBounds(b);
    EXPECT_EQ(b[0], -10.0);
}

TEST(xPolyDataBasics, UsabilityTestsAndTypeQueries)
{
    auto polysOnly = Tetrahedron();
    polysOnly->SetPoints(vtkNew<vtkPoints>());
    EXPECT_FALSE(xPolyData::HasPolys(polysOnly));
    EXPECT_TRUE(xPolyData::HasPolyCells(polysOnly));

    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    lines->SetPoints(Points({0, 0, 0, 1, 0, 0}));
    lines->SetLines(xNewCellArray({0, 2}, {0, 1}));
    EXPECT_FALSE(xPolyData::HasPolys(lines));
    EXPECT_TRUE(xPolyData::HasLines(lines));
    EXPECT_FALSE(xPolyData::HasPolys(nullptr));
    EXPECT_FALSE(xPolyData::HasPoints(nullptr));

    EXPECT_TRUE(lines->IsA("vtkPointSet"));
    EXPECT_FALSE(lines->IsA("vtkUnstructuredGrid"));
    EXPECT_STREQ(lines->GetClassName(), "xPolyData");
    vtkSmartPointer<vtkDataObject> twin = vtkSmartPointer<vtkDataObject>::Take(lines->NewInstance());
    EXPECT_TRUE(twin->IsA("xPolyData"));
}

TEST(xPolyDataBasics, TriangleAccessorRejectsOtherPolygons)
{
    auto mesh = Tetrahedron();
    xTriangleCells tris = xPolyData::GetTriangles(mesh);
    ASSERT_TRUE(tris.IsValid());
    EXPECT_EQ(tris.GetNumberOfTriangles(), 4);
    EXPECT_EQ(tris[3][2], 3);
    tris[3][2] = 0; // written in place
    EXPECT_EQ(xTriangleCells(mesh->GetPolys())[3][2], 0);

    auto mixed = Tetrahedron();
    mixed->SetPolys(xNewCellArray({0, 4, 6}, {0, 1, 2, 3, 0, 1})); // a quad and a 2-gon: 6 ids, 2 cells
    EXPECT_FALSE(xTriangleCells::IsTriangleArray(mixed->GetPolys()));
    auto legacy = std::vector<vtkIdType>{3, 0, 1, 2, 3, 1, 2, 3};
    EXPECT_TRUE(xTriangleCells::IsTriangleArray(xNewCellArrayFromLegacy(legacy.data(), 2)));
}

TEST(xPolyDataBasics, ResetsAndSavedScalars)
{
    auto mesh = Tetrahedron();
    mesh->SetLines(xNewCellArray({0, 2}, {0, 1}));
    vtkNew<vtkFloatArray> s;
    s->SetName("S");
    s->SetNumberOfTuples(4);
    mesh->GetPointData()->SetScalars(s);
    xPolyData::ComputeNormalsFast(mesh, false);
    xPolyData::ResetToEmptyMesh(mesh);
    EXPECT_EQ(mesh->GetNumberOfPoints(), 0);
    EXPECT_EQ(mesh->GetNumberOfPolys(), 0);
    EXPECT_EQ(mesh->GetNumberOfLines(), 0);
    EXPECT_EQ(mesh->GetPointData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(mesh->GetCellData()->GetNumberOfArrays(), 0);

    auto m = Tetrahedron();
    vtkNew<vtkFloatArray> a, b;
    a->SetName("A");
    b->SetName("B");
    a->SetNumberOfTuples(4);
    b->SetNumberOfTuples(4);
    m->GetPointData()->AddArray(b);
    m->GetPointData()->SetScalars(a);
    xPolyData::RestoreActiveScalars(m); // nothing saved: no change
    EXPECT_STREQ(m->GetPointData()->GetScalars()->GetName(), "A");
    xPolyData::SaveActiveScalars(m);
    m->GetPointData()->SetActiveScalars("B");
    xPolyData::RestoreActiveScalars(m);
    EXPECT_STREQ(m->GetPointData()->GetScalars()->GetName(), "A");
    m->GetPointData()->SetActiveScalars("B");
    xPolyData::RestoreActiveScalars(m); // second restore: nothing remembered any more
    EXPECT_STREQ(m->GetPointData()->GetScalars()->GetName(), "B");
}

TEST(xPolyDataBasics, VolumeOfClosedSolids)
{
    EXPECT_NEAR(xPolyData::ComputeVolume(Cube(2.0f)), 8.0, 1e-9);
    EXPECT_NEAR(xPolyData::ComputeVolume(Tetrahedron()), 1.0 / 6.0, 1e-9);
}

TEST(xPolyDataBasics, FingerprintFollowsTheDocumentedText)
{
    auto tri = MakeMesh({0, 0, 0, 3, 0, 0, 0, 4, 0}, {0, 1, 2});
    const std::string text = "311.5000000002.0000000000.0000000000.0000000003.0000000000.0000000004.0000000000."
                             "0000000000.0000000004.000000000";
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    EXPECT_EQ(xPolyData::ComputeMeshHash(tri), static_cast<int64_t>(h));

    auto a = Cube(), b = Cube();
    EXPECT_EQ(xPolyData::ComputeMeshHash(a), xPolyData::ComputeMeshHash(b));
    b->GetPoints()->SetPoint(0, 0.001, 0, 0);
    b->GetPoints()->Modified();
    EXPECT_NE(xPolyData::ComputeMeshHash(a), xPolyData::ComputeMeshHash(b));
}

TEST(xPolyDataBasics, FingerprintIsStableOnALargeMesh)
{
    // many triangles with irregular edge lengths: a sum in arrival order would vary
    auto strip = Strip(20000);
    float *xyz = xPolyData::GetPointsPointer(strip);
    for (vtkIdType i = 0; i < strip->GetNumberOfPoints(); ++i)
        xyz[3 * i + 2] = 0.001f * float((i * 7919) % 1000);
    strip->GetPoints()->Modified();
    const int64_t first = xPolyData::ComputeMeshHash(strip);
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(xPolyData::ComputeMeshHash(strip), first);
}
