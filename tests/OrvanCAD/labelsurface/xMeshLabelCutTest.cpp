#include "OrvanCAD/meshalgo/MeshAlgorithms.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "support/TriangleMeshes.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <cmath>

namespace {

// A closed ring of n points at height z around the z axis through (cx, cy), world.
vtkSmartPointer<vtkPolyData> Ring(double cx, double cy, double z, double r, int n)
{
    auto ring = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * vtkMath::Pi() * k / n;
        points->InsertNextPoint(cx + r * std::cos(t), cy + r * std::sin(t), z);
    }
    ring->SetPoints(points);
    return ring;
}

class xMeshLabelCutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label = std::make_unique<xMeshLabel>(QStringLiteral("Model"), 0, 1, triangle_meshes::Sphere(10.0, 60));
        vtkNew<vtkTransform> shift;
        shift->Translate(0, 0, 20);
        label->SetMatrix(shift->GetMatrix());
    }
    std::unique_ptr<xMeshLabel> label;
};

TEST_F(xMeshLabelCutTest, TheCapInsideTheRingIsCutAndItsBorderReturned)
{
    const vtkIdType cells = label->GetMesh()->GetNumberOfCells();
    vtkIdType plain = 0;
    auto ring = Ring(0, 0, 28, 6, 24); // on the sphere's upper cap (world)
    for (bool refine : {false, true}) {
        vtkNew<vtkPolyData> out, first, second;
        label->CutAlongCurve(ring, 0.5f, out, first, 0.0f, 0, nullptr, 0, refine, second, 0, 0);
        ASSERT_GT(first->GetNumberOfCells(), 0) << refine;
        EXPECT_GT(second->GetNumberOfCells(), 0);
        double bounds[6];
        first->GetBounds(bounds);
        EXPECT_GT(bounds[4], 7.0); // local: the cap above the ring at z = 8
        if (refine)
            EXPECT_GT(first->GetNumberOfCells(), plain); // the crossed triangles were split
        plain = first->GetNumberOfCells();
        ASSERT_GT(out->GetNumberOfPoints(), 10);
        for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
            double p[3];
            out->GetPoint(i, p);
            EXPECT_NEAR(std::hypot(p[0], p[1]), 6.0, 0.6); // the border follows the ring
        }
    }
    EXPECT_EQ(label->GetMesh()->GetNumberOfCells(), cells); // the label is not changed
}

TEST_F(xMeshLabelCutTest, TooFewPointsDoNothing)
{
    vtkNew<vtkPolyData> out, first;
    auto two = Ring(0, 0, 28, 6, 2);
    label->CutAlongCurve(two, 0.5f, out, first, 0.0f, 0, nullptr, 0, false, nullptr, 0, 0);
    EXPECT_EQ(first->GetNumberOfCells(), 0);
    label->CutAlongCurve(nullptr, 0.5f, out, first, 0.0f, 0, nullptr, 0, false, nullptr, 0, 0);
    EXPECT_EQ(first->GetNumberOfCells(), 0);
}

} // namespace
