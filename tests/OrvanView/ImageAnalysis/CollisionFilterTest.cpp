#include "OrvanView/ImageAnalysis/vtkCollisionDetectionFilter2.h"
#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"

#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

namespace {

vtkSmartPointer<vtkPolyData> Cylinder()
{
    vtkNew<vtkCylinderSource> cylinder;
    cylinder->SetRadius(2.0);
    cylinder->SetHeight(10.0);
    cylinder->SetResolution(24);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cylinder->GetOutputPort());
    triangles->Update();
    return triangles->GetOutput();
}

TEST(CollisionFilter, GivenTreesGiveVtksAnswersInEveryModeWithoutRebuilding)
{
    auto a = Cylinder(), b = Cylinder();
    vtkSmartPointer<vtkOBBTree> treeA, treeB;
    treeA.TakeReference(vtkCollisionDetectionFilter2::NewOBBTree(a));
    treeB.TakeReference(vtkCollisionDetectionFilter2::NewOBBTree(b));
    const vtkMTimeType builtA = treeA->GetBuildTime(), builtB = treeB->GetBuildTime();
    vtkNew<vtkTransform> first, second;
    first->RotateY(10); // about its own axis: still upright
    for (int mode : {0, 1, 2}) {
        for (double x : {1.0, 3.9, 4.5}) {
            SCOPED_TRACE(mode * 100 + x);
            second->Identity();
            second->Translate(x, 0.5, 0);
            vtkNew<vtkCollisionDetectionFilter> reference;
            vtkNew<vtkCollisionDetectionFilter2> filter;
            for (vtkCollisionDetectionFilter *f : {static_cast<vtkCollisionDetectionFilter *>(reference),
                                                   static_cast<vtkCollisionDetectionFilter *>(filter)}) {
                f->SetCollisionMode(mode);
                f->SetInputData(0, a);
                f->SetInputData(1, b);
                f->SetMatrix(0, first->GetMatrix());
                f->SetMatrix(1, second->GetMatrix());
            }
            filter->SetOBBTree(0, treeA);
            filter->SetOBBTree(1, treeB);
            reference->Update();
            filter->Update();
            EXPECT_EQ(filter->GetNumberOfContacts(), reference->GetNumberOfContacts());
            EXPECT_EQ(filter->GetContactsOutput()->GetNumberOfPoints(),
                      reference->GetContactsOutput()->GetNumberOfPoints());
            EXPECT_EQ(filter->GetNumberOfContacts() > 0, x < 4.0);
        }
    }
    EXPECT_EQ(treeA->GetBuildTime(), builtA);
    EXPECT_EQ(treeB->GetBuildTime(), builtB);
    vtkNew<vtkCollisionDetectionFilter2> filter;
    filter->SetOBBTree(2, treeA); // refused: no third input
    EXPECT_EQ(filter->GetOBBTree(2), nullptr);
}

TEST(PanoramicSurface, ZeroOnTheSweptCurveSignedAcrossItAndMovedIntoTheFrame)
{
    // A right-angled curve in the axial plane: along +x, then along +y.
    const double curve[] = {0, 0, 0, 10, 0, 0, 10, 10, 0};
    vtkNew<xCPRPlaneFunction> surface;
    surface->SetCurve(3, curve, nullptr);
    EXPECT_EQ(surface->GetNumberOfSegments(), 2);
    struct Case { double point[3]; double value; };
    const Case cases[] = {
        {{5, 0, 40}, 0},     // on the first leg, any height
        {{5, 2, 0}, 2},      // left of the first leg (up x direction = +y)
        {{5, -3, 7}, -3},
        {{10, 5, -9}, 0},    // on the second leg
        {{8, 5, 0}, 2},      // left of the second leg is -x
        {{-4, 1, 0}, 1},     // the first leg continues straight before the start
        {{10, 15, 0}, 0},    // the last leg continues beyond the end
    };
    for (const Case &c : cases) {
        double p[3] = {c.point[0], c.point[1], c.point[2]};
        EXPECT_NEAR(surface->FunctionValue(p), c.value, 1e-12) << p[0] << " " << p[1] << " " << p[2];
    }
    // Into a frame moved by +100 in x: the same surface point, in that frame.
    vtkNew<vtkTransform> toFrame;
    toFrame->Translate(100, 0, 0);
    surface->SetCurve(3, curve, toFrame);
    double moved[3] = {105, 0, 3};
    EXPECT_NEAR(surface->FunctionValue(moved), 0.0, 1e-12);
    // Too few distinct points: no surface, positive everywhere.
    const double single[] = {1, 1, 1, 1, 1, 5};
    surface->SetCurve(2, single, nullptr);
    double any[3] = {1, 1, 1};
    EXPECT_EQ(surface->GetNumberOfSegments(), 0);
    EXPECT_EQ(surface->FunctionValue(any), 1.0);
}

} // namespace
