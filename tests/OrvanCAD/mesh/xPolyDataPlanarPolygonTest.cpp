#include "MeshFixtures.h"

#include "OrvanCAD/mesh/SamplePlanarImage.h"
#include "OrvanCAD/mesh/xPolyData.h"
#include "OrvanCAD/meshalgo/MeshAlgorithms.h"

#include <gtest/gtest.h>

#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>

using namespace mesh_fixtures;

TEST(xPolyDataPlanarPolygon, PlanarSamplingBlendsInsideAndClampsOutside)
{
    // 5 x 5 grid, value = 10 * column + row
    std::vector<float> img(25);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            img[static_cast<size_t>(i + 5 * j)] = float(10 * i + j);
    const double origin[3] = {0, 0, 0}, spacing[3] = {1, 1, 1};
    const int dims[3] = {5, 5, 1};
    const vtkIdType inc[3] = {1, 5, 25};
    struct Case {
        float x, y, expected;
    };
    for (const Case &c : {Case{1.5f, 2.25f, 17.25f}, Case{2.0f, 1.5f, 22.0f}, Case{2.5f, 4.0f, 34.0f},
                          Case{-0.5f, 1.0f, 1.0f}, Case{100.0f, -100.0f, 40.0f}, Case{0.0f, 2.0f, 2.0f}}) {
        const float p[3] = {c.x, c.y, 7.0f};
        EXPECT_FLOAT_EQ(SamplePlanarImage(p, img.data(), origin, spacing, dims, inc), c.expected) << c.x << "," << c.y;
    }
    // truncation of integer types
    const unsigned char bytes[4] = {200, 202, 200, 202};
    const int dims2[3] = {2, 2, 1};
    const vtkIdType inc2[3] = {1, 2, 4};
    const float mid[3] = {0.45f, 0.5f, 0};
    const double origin2[3] = {-1, -1, 0}, spacing2[3] = {2, 2, 1};
    EXPECT_EQ(SamplePlanarImage(mid, bytes, origin2, spacing2, dims2, inc2), 201); // 201.45 truncates
    std::vector<unsigned char> big(9, 200);
    big[4] = 201;
    big[5] = 201;
    const int dims3[3] = {3, 3, 1};
    const vtkIdType inc3[3] = {1, 3, 9};
    const float q[3] = {1.9f, 1.0f + 0.5f, 0};
    EXPECT_EQ(SamplePlanarImage(q, big.data(), origin, spacing, dims3, inc3), 200); // 200.45 truncates
}

TEST(xPolyDataPlanarPolygon, ClipKeepsInsideOrOutsideAtAnyHeight)
{
    // 20 x 20 plate of unit squares at z = 3, centred on the origin
    std::vector<float> xyz;
    std::vector<vtkIdType> tris;
    for (int j = 0; j <= 20; ++j)
        for (int i = 0; i <= 20; ++i)
            xyz.insert(xyz.end(), {float(i - 10), float(j - 10), 3.0f});
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            const vtkIdType a = j * 21 + i;
            tris.insert(tris.end(), {a, a + 1, a + 22, a, a + 22, a + 21});
        }
    auto plate = MakeMesh(xyz, tris);
    auto outline = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    outline->SetPoints(SquarePoints(8.0f, -5.0f));
    const float up[3] = {0, 0, 1};
    auto inside = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto outside = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ClipByPlanarPolygon(plate, outline, inside, up, false, 0.0f, true, 0.1f);
    xPolyData::ClipByPlanarPolygon(plate, outline, outside, up, true, 0.0f, false, 0.1f);
    EXPECT_NEAR(ComputeSurfaceArea(inside), 64.0, 0.5);
    EXPECT_NEAR(ComputeSurfaceArea(outside), 400.0 - 64.0, 0.5);
    ASSERT_TRUE(inside->GetPointData()->GetScalars());
    EXPECT_STREQ(inside->GetPointData()->GetScalars()->GetName(), "Scalars");
    EXPECT_EQ(outside->GetPointData()->GetNumberOfArrays(), 0);
    EXPECT_EQ(plate->GetPointData()->GetArray("Scalars"), nullptr);

    auto shrunk = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    xPolyData::ClipByPlanarPolygon(plate, outline, shrunk, up, false, -1.0f, false, 0.1f);
    EXPECT_NEAR(ComputeSurfaceArea(shrunk), 36.0, 0.5);

    auto untouched = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    auto empty = vtkSmartPointer<xPolyData>::Take(xPolyData::New());
    empty->SetPoints(Points({}));
    xPolyData::ClipByPlanarPolygon(plate, empty, untouched, up, false, 0.0f, false, 0.1f);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

TEST(xPolyDataPlanarPolygon, RingsGrowOutwardInTheCurvesPlane)
{
    std::vector<float> xyz;
    for (int i = 0; i < 60; ++i) {
        const float a = float(2 * M_PI * i / 60);
        xyz.insert(xyz.end(), {5 * std::cos(a), 5 * std::sin(a), 1.0f});
    }
    xyz.insert(xyz.end(), {xyz[0], xyz[1], xyz[2]}); // explicitly closed
    auto curve = Points(xyz);
    const float up[3] = {0, 0, 1};
    auto rings = xPolyData::OffsetPolylineRings(curve, 2.0f, up, 4, 5, 2, 0.1f);
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_TRUE(xPolyData::IsPolylineClosed(curve));
    for (size_t i = 0; i < rings.size(); ++i) {
        EXPECT_TRUE(xPolyData::IsPolylineClosed(rings[i]));
        EXPECT_GT(rings[i]->GetNumberOfPoints(), 50);
        for (vtkIdType j = 0; j < rings[i]->GetNumberOfPoints(); j += 7) {
            const double *p = rings[i]->GetPoint(j);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 5.0 + 0.5 * double(i + 1), 0.02);
            EXPECT_NEAR(p[2], 1.0, 1e-3);
        }
        rings[i]->Delete();
    }
    EXPECT_TRUE(xPolyData::OffsetPolylineRings(nullptr, 2.0f, up, 4, 5, 2, 0.1f).empty());
}
