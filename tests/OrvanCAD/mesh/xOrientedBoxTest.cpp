#include "OrvanCAD/mesh/xOrientedBox.h"

#include <gtest/gtest.h>

#include <vtkCubeSource.h>
#include <vtkMatrix4x4.h>
#include <vtkSmartPointer.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <vector>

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

TEST(OrientedBoxTransform, FlatAndStraightPointSetsGetARigidFrame)
{
    // A tilted 4 x 2 rectangle of points and a tilted segment: their short extents are 0.
    const std::vector<std::vector<double>> sets = {{0, 0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 0, 2, 1, 0},
                                                   {0, 0, 0, 1, 0, 0, 3, 0, 0}};
    for (const auto &xyz : sets) {
        vtkNew<vtkTransform> tilt;
        tilt->RotateX(25);
        tilt->RotateZ(40);
        vtkNew<vtkPoints> points;
        for (size_t i = 0; i < xyz.size(); i += 3)
            points->InsertNextPoint(tilt->TransformPoint(&xyz[i]));
        vtkNew<vtkTransform> frame;
        double bounds[6];
        OrientedBoxTransform(points.Get(), frame, bounds, 1.0, false);
        EXPECT_NEAR(frame->GetMatrix()->Determinant(), 1.0, 1e-9);
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double q[3];
            frame->TransformPoint(points->GetPoint(i), q);
            for (int a = 0; a < 3; ++a)
                EXPECT_TRUE(q[a] >= bounds[2 * a] && q[a] <= bounds[2 * a + 1]) << a << ": " << q[a];
        }
    }
}

} // namespace

namespace {

void ExpectVector(const double *got, std::initializer_list<double> want, double tol = 1e-9)
{
    auto w = want.begin();
    for (int k = 0; k < 3; ++k, ++w)
        EXPECT_NEAR(got[k], *w, tol) << "component " << k;
}

vtkSmartPointer<vtkPolyData> BoxMesh(double x0, double x1, double y0, double y1, double z0, double z1)
{
    vtkNew<vtkCubeSource> cube;
    cube->SetBounds(x0, x1, y0, y1, z0, z1);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cube->GetOutputPort());
    triangles->Update();
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    mesh->DeepCopy(triangles->GetOutput());
    return mesh;
}

TEST(MeshFrames, RotateFrameToAxesTakesZAndXOntoTheTargets)
{
    struct Case {
        double z[3], x[3];
    } cases[] = {{{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}},
                 {{0.6, 0, 0.8}, {0, 1, 0}}};
    for (const Case &c : cases) {
        vtkNew<vtkTransform> t;
        RotateFrameToAxes(t, c.z, c.x);
        double z[3], x[3];
        const double unitZ[3] = {0, 0, 1}, unitX[3] = {1, 0, 0};
        t->TransformNormal(unitZ, z);
        t->TransformNormal(unitX, x);
        ExpectVector(z, {c.z[0], c.z[1], c.z[2]}, 1e-9);
        ExpectVector(x, {c.x[0], c.x[1], c.x[2]}, 1e-9);
        EXPECT_NEAR(t->GetMatrix()->Determinant(), 1.0, 1e-9);
    }
}

TEST(MeshFrames, RebaseKeepsThePlacementAndCentresTheMesh)
{
    auto mesh = BoxMesh(1, 3, 0, 1, 5, 9);
    vtkNew<vtkPolyData> original;
    original->DeepCopy(mesh);
    vtkNew<vtkTransform> placement;
    placement->PostMultiply();
    placement->RotateX(25);
    placement->RotateZ(-40);
    placement->Translate(10, -3, 2);
    vtkNew<vtkTransform> before;
    before->DeepCopy(placement);
    double centre[3] = {7, 7, 7};
    RebaseMeshOnTransform(mesh, centre, placement);
    ExpectVector(centre, {0, 0, 0}, 1e-5);
    // The new transform places every point exactly where the old one did.
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        double was[3], now[3];
        before->TransformPoint(original->GetPoint(i), was);
        placement->TransformPoint(mesh->GetPoint(i), now);
        ExpectVector(now, {was[0], was[1], was[2]}, 1e-4);
    }
    // The mesh kept its shape in the rotation's frame: the 2 x 1 x 4 box.
    const double *b = mesh->GetBounds();
    EXPECT_NEAR(b[1] - b[0], 2.0, 1e-5);
    EXPECT_NEAR(b[3] - b[2], 1.0, 1e-5);
    EXPECT_NEAR(b[5] - b[4], 4.0, 1e-5);

    vtkNew<vtkPolyData> empty;
    vtkNew<vtkTransform> untouched;
    untouched->Translate(1, 2, 3);
    double c2[3] = {5, 5, 5};
    RebaseMeshOnTransform(empty, c2, untouched);
    ExpectVector(c2, {5, 5, 5});
    ExpectVector(untouched->GetPosition(), {1, 2, 3});
}

TEST(MeshFrames, MeanFrameOfOneMeshIsItsOwnFrameAndBadVectorsChangeNothing)
{
    auto *mesh = vtkPolyData::New();
    mesh->DeepCopy(BoxMesh(0, 2, 0, 2, 0, 2));
    auto *placement = vtkTransform::New();
    placement->PostMultiply();
    placement->RotateY(30);
    placement->Translate(5, 0, 0);
    vtkNew<vtkTransform> expected;
    expected->DeepCopy(placement);
    std::vector<vtkPolyData *> meshes{mesh};
    std::vector<vtkTransform *> transforms{placement};
    vtkNew<vtkTransform> mean;
    MeanFrameOfMeshes(meshes, transforms, mean);
    EXPECT_TRUE(meshes.empty() && transforms.empty());
    const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, centre[3] = {1, 1, 1};
    double mz[3], ez[3], mx[3], ex[3], ec[3];
    mean->TransformNormal(z, mz);
    expected->TransformNormal(z, ez);
    mean->TransformNormal(x, mx);
    expected->TransformNormal(x, ex);
    expected->TransformPoint(centre, ec);
    ExpectVector(mz, {ez[0], ez[1], ez[2]}, 1e-6);
    ExpectVector(mx, {ex[0], ex[1], ex[2]}, 1e-6);
    ExpectVector(mean->GetPosition(), {ec[0], ec[1], ec[2]}, 1e-5);

    std::vector<vtkPolyData *> one{vtkPolyData::New()};
    std::vector<vtkTransform *> none;
    vtkNew<vtkTransform> untouched;
    MeanFrameOfMeshes(one, none, untouched);
    EXPECT_TRUE(one.empty());
    EXPECT_TRUE(untouched->GetMatrix()->IsIdentity());
}

TEST(MeshFrames, SegmentThroughABoxMeetsItTwice)
{
    auto mesh = BoxMesh(0, 1, 0, 1, 0, 1);
    vtkNew<vtkPoints> hits;
    const double a[3] = {-1, 0.3, 0.6}, b[3] = {2, 0.3, 0.6};
    IntersectSegmentWithMesh(mesh, a, b, hits);
    ASSERT_EQ(hits->GetNumberOfPoints(), 2);
    double h0[3], h1[3];
    hits->GetPoint(0, h0);
    hits->GetPoint(1, h1);
    EXPECT_NEAR(std::min(h0[0], h1[0]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(h0[0], h1[0]), 1.0, 1e-6);
    const double c[3] = {-1, 5, 0.5}, d[3] = {2, 5, 0.5};
    IntersectSegmentWithMesh(mesh, c, d, hits);
    EXPECT_EQ(hits->GetNumberOfPoints(), 0);
}

} // namespace
