#include "MeshFixtures.h"

#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/xPointCellLinks.h"

#include <gtest/gtest.h>

#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>

using namespace mesh_fixtures;

namespace {
void ExpectUnit(const float *n, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(n[0], x, tol);
    EXPECT_NEAR(n[1], y, tol);
    EXPECT_NEAR(n[2], z, tol);
}
} // namespace

TEST(xPolyDataNormals, FlatSquareHasTheFaceNormalEverywhere)
{
    auto square = Strip(1);
    xPolyData::ComputeNormalsFast(square, false);
    xPointCellLinks links;
    links.Build(square);
    for (bool weighted : {false, true}) {
        xPolyData::ComputePointNormalsFromCells(square, &links, weighted);
        const float *pn = xPolyData::GetPointNormalsPointer(square);
        ASSERT_NE(pn, nullptr) << weighted;
        for (int p = 0; p < 4; ++p)
            ExpectUnit(pn + 3 * p, 0, 0, 1);
    }
}

TEST(xPolyDataNormals, CubeCornersPointAlongDiagonalsOrSplitIntoFaces)
{
    auto cube = Cube();
    xPolyData::ComputeNormalsFast(cube, false);
    const float *pn = xPolyData::GetPointNormalsPointer(cube);
    const float *cn = xPolyData::GetCellNormalsPointer(cube);
    ASSERT_TRUE(pn && cn);
    const float s = 1.0f / std::sqrt(3.0f);
    ExpectUnit(pn, -s, -s, -s);   // corner (0,0,0)
    ExpectUnit(pn + 18, s, s, s); // corner (1,1,1)
    ExpectUnit(cn, 0, 0, -1);     // bottom face

    xPolyData::ComputeNormalsFast(cube, true);
    ASSERT_EQ(cube->GetNumberOfPoints(), 24);
    ASSERT_EQ(cube->GetNumberOfPolys(), 12);
    pn = xPolyData::GetPointNormalsPointer(cube);
    cn = xPolyData::GetCellNormalsPointer(cube);
    xTriangleCells tris(cube->GetPolys());
    for (vtkIdType c = 0; c < 12; ++c)
        for (int k = 0; k < 3; ++k)
            ExpectUnit(pn + 3 * tris[c][k], cn[3 * c], cn[3 * c + 1], cn[3 * c + 2]);
    EXPECT_NEAR(xPolyData::ComputeVolume(cube), 1.0, 1e-6); // same surface, faces now unshared
}

TEST(xPolyDataNormals, SplitDependsOnTheDihedralAngle)
{
    // two triangles hinged on the edge (0,0,0)-(1,0,0); the second tilted by the angle
    for (auto [degrees, points] : {std::pair<double, int>{30.0, 4}, {50.0, 6}}) {
        const double a = degrees * M_PI / 180.0;
        auto hinge =
            MakeMesh({0, 0, 0, 1, 0, 0, 0.5f, 1, 0, 0.5f, -float(std::cos(a)), float(std::sin(a))}, {0, 1, 2, 1, 0, 3});
        xPolyData::ComputeNormalsFast(hinge, true);
        EXPECT_EQ(hinge->GetNumberOfPoints(), points) << degrees;
    }
}

TEST(xPolyDataNormals, EdgeOfThreeTrianglesNeverJoinsFans)
{
    auto fin = MakeMesh({0, 0, 0, 1, 0, 0, 0.5f, 1, 0, 0.5f, -1, 0.01f, 0.5f, 0, 1}, {0, 1, 2, 1, 0, 3, 0, 1, 4});
    xPolyData::ComputeNormalsFast(fin, true);
    EXPECT_EQ(fin->GetNumberOfPoints(), 5 + 2 + 2); // points 0 and 1 split into three fans each
}

TEST(xPolyDataNormals, EmptyAndDoubleNormals)
{
    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    lines->SetPoints(Points({0, 0, 0, 1, 0, 0}));
    xPolyData::ComputeNormalsFast(lines, false);
    EXPECT_EQ(lines->GetPointData()->GetNormals(), nullptr);
    xPolyData::ComputeNormalsFast(lines, true);
    EXPECT_EQ(lines->GetNumberOfPoints(), 0);

    auto tet = Tetrahedron();
    vtkNew<vtkDoubleArray> d;
    d->SetNumberOfComponents(3);
    d->SetNumberOfTuples(4);
    tet->GetPointData()->SetNormals(d);
    xPolyData::ComputeNormalsFast(tet, false);
    EXPECT_TRUE(vtkFloatArray::SafeDownCast(tet->GetPointData()->GetNormals()));
}

TEST(xPolyDataNormals, FlipTwiceRestoresAndFlipReversesVolume)
{
    auto tet = Tetrahedron();
    xPolyData::FlipPolys(tet);
    EXPECT_NEAR(xPolyData::ComputeVolume(tet), 1.0 / 6.0, 1e-9); // the filter reports magnitude
    xPolyData::ComputeNormalsFast(tet, false);
    const float *cn = xPolyData::GetCellNormalsPointer(tet);
    ExpectUnit(cn, 0, 0, 1); // bottom face now points inward
    xPolyData::FlipPolys(tet);
    xTriangleCells tris(tet->GetPolys());
    EXPECT_EQ(tris[0][0], 0);
    EXPECT_EQ(tris[0][1], 2);
    EXPECT_EQ(tris[0][2], 1);

    auto lines = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    const auto before = lines->GetMTime();
    xPolyData::FlipPolys(lines);
    EXPECT_EQ(lines->GetMTime(), before);
}
