#include "OrvanCAD/facade/xParallelCopies.h"

#include <gtest/gtest.h>

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

vtkNew<vtkImageData> Mask(int type, int nx, int ny, int nz)
{
    vtkNew<vtkImageData> mask;
    mask->SetDimensions(nx, ny, nz);
    mask->AllocateScalars(type, 1);
    vtkDataArray *scalars = mask->GetPointData()->GetScalars();
    for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
        scalars->SetComponent(i, 0, 7);
    return mask;
}

double ValueAt(vtkImageData *mask, vtkIdType i)
{
    return mask->GetPointData()->GetScalars()->GetComponent(i, 0);
}

struct ConversionCase {
    int type;
    double source;
    double expected;
};

} // namespace

// The conversions of every voxel type: truncation toward zero for integers, nearest for
// float, unchanged for double; values outside the type are clamped, NaN gives 0.
TEST(xParallelCopies, ConvertsEachVoxelTypeAsItsTableSays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<ConversionCase> cases = {
        {VTK_UNSIGNED_CHAR, 1.0, 1},    {VTK_UNSIGNED_CHAR, 0.75, 0},   {VTK_UNSIGNED_CHAR, -0.5, 0},
        {VTK_UNSIGNED_CHAR, 300.0, 255}, {VTK_UNSIGNED_CHAR, -20.0, 0}, {VTK_UNSIGNED_CHAR, nan, 0},
        {VTK_CHAR, -1.9, -1},           {VTK_SIGNED_CHAR, 200.0, 127},  {VTK_SIGNED_CHAR, -200.0, -128},
        {VTK_SHORT, -3.99, -3},         {VTK_UNSIGNED_SHORT, 70000, 65535}, {VTK_INT, 2.5, 2},
        {VTK_INT, 1e12, 2147483647},    {VTK_UNSIGNED_INT, -1.0, 0},    {VTK_LONG, -7.7, -7},
        {VTK_UNSIGNED_LONG, 9.9, 9},    {VTK_FLOAT, 0.75, 0.75},        {VTK_FLOAT, 1.0, 1.0},
        {VTK_DOUBLE, 0.1, 0.1},         {VTK_DOUBLE, -0.5, -0.5},
    };
    for (const ConversionCase &c : cases) {
        auto mask = Mask(c.type, 3, 2, 2);
        const std::vector<double> source(12, c.source);
        ASSERT_EQ(CopyProtectionMask(source.data(), vtkIdType(source.size()), mask), xMaskCopyResult::Copied);
        for (vtkIdType i = 0; i < 12; ++i)
            ASSERT_DOUBLE_EQ(ValueAt(mask, i), c.expected) << "type " << c.type << " source " << c.source;
    }
}

TEST(xParallelCopies, CopiesInVoxelOrder)
{
    auto mask = Mask(VTK_SHORT, 4, 3, 5);
    std::vector<double> source(60);
    for (int i = 0; i < 60; ++i)
        source[i] = i - 30;
    ASSERT_EQ(CopyProtectionMask(source.data(), 60, mask), xMaskCopyResult::Copied);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(ValueAt(mask, i), i - 30);
}

// A protection mask shorter than the label's mask (damaged or mismatched project data)
// is not read past its end: nothing is copied. Under ASan an over-read here fails.
TEST(xParallelCopies, ShortOrMissingSourceLeavesMaskUnchanged)
{
    auto mask = Mask(VTK_UNSIGNED_CHAR, 4, 4, 4);
    std::vector<double> source(63, 1.0);
    EXPECT_EQ(CopyProtectionMask(source.data(), 63, mask), xMaskCopyResult::ShortSource);
    EXPECT_EQ(CopyProtectionMask(nullptr, 0, mask), xMaskCopyResult::ShortSource);
    for (vtkIdType i = 0; i < 64; ++i)
        ASSERT_EQ(ValueAt(mask, i), 7);
}

TEST(xParallelCopies, MasksWithoutATypedLoopOrScalarsAreLeftAlone)
{
    const std::vector<double> source(8, 1.0);
    EXPECT_EQ(CopyProtectionMask(source.data(), 8, nullptr), xMaskCopyResult::NoMask);

    vtkNew<vtkImageData> bits;
    bits->SetDimensions(2, 2, 2);
    bits->AllocateScalars(VTK_BIT, 1);
    EXPECT_EQ(CopyProtectionMask(source.data(), 8, bits), xMaskCopyResult::UnsupportedType);

    vtkNew<vtkImageData> empty;
    empty->SetDimensions(2, 2, 2);
    EXPECT_EQ(CopyProtectionMask(source.data(), 8, empty), xMaskCopyResult::NoMask);
}

TEST(xParallelCopies, CurvePointsBecomeTheNearestFloats)
{
    const std::vector<double> curve = {0.1, 2.5, -3.25, 1e-3, 100.125, -7.0, 1.0 / 3.0, 2.0 / 3.0, 5.5};
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    points->SetNumberOfPoints(3);
    ASSERT_TRUE(CopyCurvePointsToFloat(curve.data(), 3, points));
    const float *out = static_cast<vtkFloatArray *>(points->GetData())->GetPointer(0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], static_cast<float>(curve[i]));

    // A source shorter than the point set, or a double point set, is refused.
    EXPECT_FALSE(CopyCurvePointsToFloat(curve.data(), 2, points));
    vtkNew<vtkPoints> doubles;
    doubles->SetDataTypeToDouble();
    doubles->SetNumberOfPoints(3);
    EXPECT_FALSE(CopyCurvePointsToFloat(curve.data(), 3, doubles));
}
