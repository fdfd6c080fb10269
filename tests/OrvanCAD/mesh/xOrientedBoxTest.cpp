#include "OrvanCAD/mesh/xOrientedBox.h"

#include <gtest/gtest.h>

#include <vtkCubeSource.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <algorithm>

namespace {

TEST(OrientedBoxTransform, MapsTheBoxCornerToTheOriginWithTheLongestEdgeAlongZ)
{
    // A 6 x 3 x 1 box turned 30 degrees about z and moved.
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(0, 6, 0, 3, 0, 1);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    vtkNew<vtkPolyData> box;
    box->DeepCopy(triangles->GetOutput());
    vtkNew<vtkTransform> place;
    place->Translate(2, -1, 4);
    place->RotateZ(30);
    for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i) {
        double p[3];
        place->TransformPoint(box->GetPoint(i), p);
        box->GetPoints()->SetPoint(i, p);
    }
    for (bool fromCells : {false, true}) {
        SCOPED_TRACE(fromCells);
        vtkNew<vtkTransform> frame;
        double bounds[6];
        OrientedBoxTransform(box.Get(), frame, bounds, 1.0, fromCells);
        // The longest edge along z; the two shorter along x and y, in the order that keeps
        // the frame right-handed.
        EXPECT_NEAR(bounds[0], -1.0, 1e-9);
        EXPECT_NEAR(bounds[5], 7.0, 1e-6);
        const double x = bounds[1] - 1, y = bounds[3] - 1;
        EXPECT_NEAR(std::min(x, y), 1.0, 1e-6);
        EXPECT_NEAR(std::max(x, y), 3.0, 1e-6);
        // Every corner lands on the box [0, x] x [0, y] x [0, 6] in the frame.
        for (vtkIdType i = 0; i < box->GetNumberOfPoints(); ++i) {
            double q[3];
            frame->TransformPoint(box->GetPoint(i), q);
            EXPECT_TRUE(q[0] > -1e-6 && q[0] < x + 1e-6 && q[1] > -1e-6 && q[1] < y + 1e-6 && q[2] > -1e-6 &&
                        q[2] < 6 + 1e-6)
                << q[0] << " " << q[1] << " " << q[2];
        }
        // Right-handed: no mirror.
        EXPECT_GT(frame->GetMatrix()->Determinant(), 0.0);
    }
}

TEST(OrientedBoxTransform, EmptySourcesTouchNothing)
{
    vtkNew<vtkTransform> frame;
    double bounds[6] = {7, 7, 7, 7, 7, 7};
    vtkNew<vtkPolyData> empty;
    OrientedBoxTransform(empty.Get(), frame, bounds, 0.0, false);
    vtkNew<vtkPoints> none;
    OrientedBoxTransform(none.Get(), frame, bounds, 0.0, false);
    EXPECT_EQ(bounds[0], 7.0);
    EXPECT_TRUE(frame->GetMatrix()->IsIdentity());
}

} // namespace
