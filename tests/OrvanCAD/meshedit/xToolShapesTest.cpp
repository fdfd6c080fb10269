#include "OrvanCAD/meshedit/xToolShapes.h"

#include <vtkFeatureEdges.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>

TEST(xToolShapesTest, ClosedOutwardSolidsOfTheirSize)
{
    // Roundness, expected volume of a radius-2, height-4 tool. The rounded one: the
    // cylinder minus two edge rings (square minus quarter disc, revolved: Pappus).
    const double pi = M_PI, R = 2.0, rc = 1.0;
    const double area = rc * rc * (1 - pi / 4);
    const double centroid = (rc * rc * (R - rc / 2) - pi * rc * rc / 4 * (R - rc + 4 * rc / (3 * pi))) / area;
    struct Case {
        float roundness;
        double volume, halfHeight;
    };
    const Case cases[] = {
        {0.0f, pi * R * R * 4.0, 2.0},
        {0.5f, pi * R * R * 4.0 - 2 * (2 * pi * centroid * area), 2.0},
        {1.0f, 4.0 / 3.0 * pi * R * R * R, 2.0},
    };
    const float centre[3] = {1, 2, 3};
    for (const Case &c : cases) {
        vtkNew<vtkPolyData> mesh;
        xCreateRoundedCylinder(mesh, centre, 2.0f, 4.0f, c.roundness, 30, 180);
        ASSERT_GT(mesh->GetNumberOfPolys(), 0) << c.roundness;
        vtkNew<vtkFeatureEdges> open;
        open->SetInputData(mesh);
        open->BoundaryEdgesOn();
        open->NonManifoldEdgesOn();
        open->FeatureEdgesOff();
        open->ManifoldEdgesOff();
        open->Update();
        EXPECT_EQ(open->GetOutput()->GetNumberOfLines(), 0) << c.roundness;
        double bounds[6];
        mesh->GetBounds(bounds);
        EXPECT_NEAR(bounds[4], 3.0 - c.halfHeight, 1e-3) << c.roundness;
        EXPECT_NEAR(bounds[5], 3.0 + c.halfHeight, 1e-3) << c.roundness;
        EXPECT_NEAR(bounds[1], 3.0, 1e-3) << c.roundness;
        vtkNew<vtkMassProperties> mass;
        mass->SetInputData(mesh);
        mass->Update();
        // Outward triangles: the signed volume is positive and near the solid's.
        EXPECT_NEAR(mass->GetVolume(), c.volume, 0.01 * c.volume) << c.roundness;
        EXPECT_GT(mass->GetVolume(), 0.0);
    }
    vtkNew<vtkPolyData> none;
    xCreateRoundedCylinder(none, centre, 2.0f, 4.0f, 0.5f, 30, 2);
    EXPECT_EQ(none->GetNumberOfPoints(), 0);
}
