#include "VolumeLabelFixture.h"

#include <vtkCellArray.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace volume_label_test;

namespace {

// A 5 x 5 x 5 double volume with v = f(i, j, k) on voxel indices.
template <class F> std::unique_ptr<xVolumeLabel> Field(const double spacing[3], F f)
{
    auto label = std::make_unique<xVolumeLabel>();
    vtkImageData *volume = label->GetImageData();
    FillConstant(volume, 5, 5, 5, VTK_DOUBLE, 0);
    volume->SetSpacing(spacing[0], spacing[1], spacing[2]);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                volume->GetPointData()->GetScalars()->SetTuple1(i + 5 * (j + 5 * k), f(i, j, k));
    return label;
}

} // namespace

TEST(xVolumeLabelSectionsTest, NormalIsTheSobelDirectionOnVoxelIndices)
{
    const double unit[3] = {1, 1, 1}, stretched[3] = {0.1, 0.2, 1};
    struct Case {
        const double *spacing;
        double (*f)(int, int, int);
        double point[3];
        double expected[3];
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {unit, [](int i, int, int) { return double(i); }, {2, 2, 2}, {-1, 0, 0}},
        {stretched, [](int i, int j, int) { return double(i + j); }, {0.2, 0.4, 2}, {-h, -h, 0}},
        {unit, [](int, int, int) { return 3.0; }, {2, 2, 2}, {0, 0, 0}},
        // The outermost layer is measured one voxel in: still the x gradient.
        {unit, [](int i, int, int) { return double(i * i); }, {4, 2, 2}, {-1, 0, 0}},
    };
    for (const Case &c : cases) {
        auto label = Field(c.spacing, c.f);
        double normal[3] = {7, 7, 7};
        label->GetNormalAtPoint(c.point, normal, false);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(normal[a], c.expected[a], 1e-12) << a;
        float pointF[3] = {float(c.point[0]), float(c.point[1]), float(c.point[2])}, normalF[3];
        label->GetNormalAtPoint(pointF, normalF, false);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(normalF[a], c.expected[a], 1e-6) << a;
    }

    // Outside the grid (index -1 after rounding) or a grid too thin: the normal stays.
    auto label = Field(unit, [](int i, int, int) { return double(i); });
    double normal[3] = {7, 7, 7};
    const double outside[3] = {-0.5, 2, 2};
    label->GetNormalAtPoint(outside, normal, false);
    EXPECT_EQ(normal[0], 7.0);
    xVolumeLabel thin;
    FillConstant(thin.GetImageData(), 5, 2, 5, VTK_FLOAT, 1);
    const double inside[3] = {1, 1, 1};
    thin.GetNormalAtPoint(inside, normal, false);
    EXPECT_EQ(normal[1], 7.0);

    // In world coordinates the normal turns with the label.
    vtkNew<vtkTransform> turn;
    turn->RotateZ(90);
    turn->Translate(3, 0, 0);
    label->SetTransformMatrix(turn->GetMatrix());
    double world[3];
    turn->TransformPoint(std::array<double, 3>{2, 2, 2}.data(), world);
    label->GetNormalAtPoint(world, normal, true);
    EXPECT_NEAR(normal[0], 0.0, 1e-12);
    EXPECT_NEAR(normal[1], -1.0, 1e-12);
}

TEST(xVolumeLabelSectionsTest, SectionCurveIsTheNearestLoopInWorld)
{
    // Two balls of radius 3 side by side on a 0.5 mm grid.
    auto label = std::make_unique<xVolumeLabel>();
    vtkImageData *volume = label->GetImageData();
    FillConstant(volume, 48, 24, 24, VTK_FLOAT, 0);
    volume->SetSpacing(0.5, 0.5, 0.5);
    for (vtkIdType index = 0; index < volume->GetNumberOfPoints(); ++index) {
        const double x = (index % 48) * 0.5, y = ((index / 48) % 24) * 0.5, z = (index / (48 * 24)) * 0.5;
        const double first = 3 - std::hypot(x - 6, y - 6, z - 6), second = 3 - std::hypot(x - 17, y - 6, z - 6);
        volume->GetPointData()->GetScalars()->SetTuple1(index, std::max(first, second));
    }
    vtkNew<vtkTransform> shift;
    shift->Translate(0, 0, 10);
    label->SetTransformMatrix(shift->GetMatrix());
    vtkNew<vtkPolyData> curve;
    const float point[3] = {16, 6, 16}, up[3] = {0, 0, 1};
    label->GetSectionCurve(curve, point, up);
    ASSERT_EQ(curve->GetNumberOfLines(), 1);
    ASSERT_GT(curve->GetNumberOfPoints(), 10);
    for (vtkIdType i = 0; i < curve->GetNumberOfPoints(); ++i) {
        double p[3];
        curve->GetPoint(i, p);
        ASSERT_NEAR(p[2], 16.0, 1e-4);
        ASSERT_NEAR(std::hypot(p[0] - 17, p[1] - 6), 3.0, 0.1);
    }
    const double miss[3] = {16, 6, 40}, z[3] = {0, 0, 1};
    label->GetSectionCurve(curve, miss, z);
    EXPECT_EQ(curve->GetNumberOfLines(), 0);
}
