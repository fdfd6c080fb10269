#include "MeshLabelFixture.h"

#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

using namespace mesh_label_test;

namespace {

// A flat 10 x 10 grid label lifted to height z in world space.
std::unique_ptr<xMeshLabel> Sheet(double z, int id)
{
    auto label = std::make_unique<xMeshLabel>(QStringLiteral("Sheet"), 0, id, Grid(10));
    vtkNew<vtkTransform> lift;
    lift->Translate(0, 0, z);
    label->SetMatrix(lift->GetMatrix());
    return label;
}

vtkDoubleArray *Distances(xMeshLabel &label)
{
    return vtkDoubleArray::SafeDownCast(label.GetMesh()->GetPointData()->GetArray("Distance"));
}

} // namespace

TEST(xMeshLabelContactTest, SignedDistancesWithinTheRadius)
{
    // The partner's upward normals: a vertex below it penetrates (negative).
    auto partner = Sheet(0.0, 1);
    const struct {
        double z;
        double expected;
    } cases[] = {{0.0, 0.0}, {-0.5, -0.5}, {1.25, 1.25}, {5.0, 2.0} /* beyond the radius: r */};
    for (const auto &c : cases) {
        auto label = Sheet(c.z, 2);
        label->ComputeContactDistance(partner.get(), false);
        vtkDoubleArray *d = Distances(*label);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(label->GetMesh()->GetPointData()->GetScalars(), d);
        for (vtkIdType i = 0; i < d->GetNumberOfTuples(); ++i)
            EXPECT_NEAR(d->GetValue(i), c.expected, 1e-5) << c.z;
    }
}

TEST(xMeshLabelContactTest, PartnersAccumulateByMinimumAndForeignArraysAreReplaced)
{
    auto label = Sheet(0.0, 1);
    auto above = Sheet(0.75, 2);
    auto below = Sheet(-0.5, 3); // normals up: label lies 0.5 above it
    vtkNew<vtkFloatArray> foreign;
    foreign->SetName("Distance");
    foreign->SetNumberOfTuples(label->GetNumberOfPoints());
    foreign->FillValue(-9.0f);
    label->GetMesh()->GetPointData()->AddArray(foreign);

    label->ComputeContactDistance(above.get(), true); // a new array: written, not combined
    ASSERT_NE(Distances(*label), nullptr);
    EXPECT_NEAR(Distances(*label)->GetValue(7), -0.75, 1e-5);
    label->ComputeContactDistance(below.get(), true);
    EXPECT_NEAR(Distances(*label)->GetValue(7), -0.75, 1e-5);
    label->ComputeContactDistance(below.get(), false);
    EXPECT_NEAR(Distances(*label)->GetValue(7), 0.5, 1e-5);
}
