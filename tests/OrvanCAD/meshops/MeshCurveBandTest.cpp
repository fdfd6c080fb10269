#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshops/MeshCurveBand.h"
#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>

#include <cmath>
#include <limits>

using namespace triangle_meshes;

namespace {

vtkSmartPointer<vtkPolyData> Circle(float radius, int count)
{
    std::vector<float> xyz;
    for (int k = 0; k < count; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(count);
        xyz.insert(xyz.end(), {radius * std::cos(a), radius * std::sin(a), 0.0f});
    }
    auto curve = vtkSmartPointer<vtkPolyData>::New();
    curve->SetPoints(Points(xyz));
    return curve;
}

TEST(CurveBand, RingOrDiscAroundACircleWithOptionalWall)
{
    auto circle = Circle(10.0f, 64);
    const float up[3] = {0, 0, 1};
    struct Case {
        bool ringOnly;
        float height;
        size_t borders;
        double zMin, zMax;
    } cases[] = {{true, 0.0f, 2, 0.0, 0.0}, {false, 0.0f, 1, 0.0, 0.0}, {true, 3.0f, 2, -3.0, 0.0},
                 {false, 3.0f, 1, -3.0, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ringOnly);
        SCOPED_TRACE(c.height);
        vtkNew<vtkPolyData> band;
        BuildCurveBand(circle, band, 0.0f, 1.0f, 2.0f, c.height, up, 64, c.ringOnly, 128);
        ASSERT_GT(band->GetNumberOfPolys(), 0);
        EXPECT_EQ(FindBoundaryVertexLoops(band).size(), c.borders);
        const double *b = band->GetBounds();
        EXPECT_NEAR(b[1], 12.0, 0.1);
        EXPECT_NEAR(b[4], c.zMin, 1e-4);
        EXPECT_NEAR(b[5], c.zMax, 1e-4);
    }
    // A shift moves the band along the direction.
    vtkNew<vtkPolyData> shifted;
    BuildCurveBand(circle, shifted, 2.0f, 1.0f, 2.0f, 0.0f, up, 64, true, 128);
    EXPECT_NEAR(shifted->GetBounds()[4], 2.0, 1e-4);
    // A vanishing inner offset, or a value that is not a number, changes nothing.
    for (float inner : {20.0f, std::numeric_limits<float>::quiet_NaN()}) {
        vtkNew<vtkPolyData> untouched;
        BuildCurveBand(circle, untouched, 0.0f, inner, 2.0f, 0.0f, up, 64, true, 128);
        EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
    }
    vtkNew<vtkPolyData> untouched;
    BuildCurveBand(circle, untouched, 0.0f, 1.0f, 2.0f, std::nanf(""), up, 64, true, 128);
    EXPECT_EQ(untouched->GetNumberOfPoints(), 0);
}

} // namespace
