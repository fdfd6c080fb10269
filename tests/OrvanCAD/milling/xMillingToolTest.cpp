#include "OrvanCAD/core/CUDAStatus.h"
#include "OrvanCAD/milling/xMillingTool.h"
#include "OrvanCAD/milling/xSmoothVolume.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace {

vtkSmartPointer<vtkImageData> Constant(int n, int type, double value)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(n, n, n);
    image->AllocateScalars(type, 1);
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
        image->GetPointData()->GetScalars()->SetTuple1(i, value);
    return image;
}

double At(vtkImageData *image, int i, int j, int k)
{
    return image->GetScalarComponentAsDouble(i, j, k, 0);
}

// Collects the CAD log lines of the GPU-capable operations for one test.
class LogCapture
{
public:
    LogCapture()
    {
        CUDA::LogCallback() = [this](const QString &text) { Lines << text; };
    }
    ~LogCapture() { CUDA::LogCallback() = nullptr; }
    QStringList Lines;
};

} // namespace

TEST(xMillingToolTest, ToolDistances)
{
    xMillingSphere ball;
    ball.Radius = 2;
    EXPECT_FLOAT_EQ(ball.Distance(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(ball.Distance(0, 0, 2), -2.0f);
    EXPECT_FLOAT_EQ(ball.Distance(3, 0, 2), 1.0f);
    xMillingCylinder cylinder;
    cylinder.Radius = 2;
    cylinder.Height = 4;
    cylinder.CornerRadius = 0.5f;
    EXPECT_FLOAT_EQ(cylinder.Distance(0, 0, 2), -2.0f); // max(-R, -H/2)
    EXPECT_FLOAT_EQ(cylinder.Distance(3, 0, 2), 1.0f);  // beside the middle of the side
    EXPECT_FLOAT_EQ(cylinder.Distance(0, 0, -1), 1.0f); // in front of the flat face
    // Diagonally beyond the edge: distance to the torus of tube radius 0.5 about (1.5, 0.5).
    EXPECT_NEAR(cylinder.Distance(3, 0, -1), std::sqrt(1.5 * 1.5 + 1.5 * 1.5) - 0.5, 1e-5);
}

TEST(xMillingToolTest, BallCarvesItsBoxOnlyAndLogsTheProcessorPath)
{
    LogCapture log;
    auto image = Constant(24, VTK_FLOAT, 100.0);
    const float position[3] = {10, 10, 10}, direction[3] = {0, 0, -2};
    ASSERT_TRUE(ApplyMillingTool(3.0f, 0.0f, 0.0f, position, direction, 1, image, 0.0));
    EXPECT_DOUBLE_EQ(At(image, 10, 10, 10), 0.0);  // the tool point
    EXPECT_DOUBLE_EQ(At(image, 10, 10, 13), -3.0); // the ball's centre, R behind it
    EXPECT_DOUBLE_EQ(At(image, 10, 10, 9), 1.0);   // ahead of the tip
    // The box reaches g - 6 .. g + 5: voxel g + 6 keeps its value.
    EXPECT_NEAR(At(image, 4, 10, 10), std::sqrt(36.0 + 9.0) - 3.0, 1e-5);
    EXPECT_DOUBLE_EQ(At(image, 16, 10, 10), 100.0);
    EXPECT_EQ(log.Lines, QStringList({"ApplyMillingTool::Size::13824::1", "ApplyMillingTool::OnCPU::End"}));

    // Nothing for an empty image, an empty path, or tool points outside the grid; a point
    // less than one spacing below the origin is applied at voxel 0.
    auto untouched = Constant(8, VTK_FLOAT, 100.0);
    log.Lines.clear();
    EXPECT_FALSE(ApplyMillingTool(1.0f, 0.0f, 0.0f, position, direction, 0, untouched, 0.0));
    auto empty = vtkSmartPointer<vtkImageData>::New();
    EXPECT_FALSE(ApplyMillingTool(1.0f, 0.0f, 0.0f, position, direction, 1, empty, 0.0));
    EXPECT_TRUE(log.Lines.isEmpty());
    const float outside[3] = {-1.0f, 4, 4}, justBelow[3] = {-0.5f, 4, 4};
    EXPECT_TRUE(ApplyMillingTool(1.0f, 0.0f, 0.0f, outside, direction, 1, untouched, 0.0));
    EXPECT_DOUBLE_EQ(At(untouched, 0, 4, 4), 100.0);
    EXPECT_TRUE(ApplyMillingTool(1.0f, 0.0f, 0.0f, justBelow, direction, 1, untouched, 0.0));
    EXPECT_LT(At(untouched, 0, 4, 4), 100.0);
}

TEST(xMillingToolTest, PathOrderDoesNotMatterAndIntegersTruncate)
{
    std::vector<float> positions, directions;
    for (int i = 0; i < 40; ++i) {
        positions.insert(positions.end(), {5.0f + 0.3f * i, 10.0f, 10.0f});
        directions.insert(directions.end(), {0.0f, 0.3f, -1.0f});
    }
    auto forward = Constant(24, VTK_FLOAT, 100.0), backward = Constant(24, VTK_FLOAT, 100.0);
    ApplyMillingTool(2.0f, 4.0f, 0.5f, positions.data(), directions.data(), 40, forward, 0.0);
    std::vector<float> reversedP, reversedD;
    for (int i = 39; i >= 0; --i) {
        reversedP.insert(reversedP.end(), positions.begin() + 3 * i, positions.begin() + 3 * i + 3);
        reversedD.insert(reversedD.end(), directions.begin() + 3 * i, directions.begin() + 3 * i + 3);
    }
    ApplyMillingTool(2.0f, 4.0f, 0.5f, reversedP.data(), reversedD.data(), 40, backward, 0.0);
    for (vtkIdType i = 0; i < forward->GetNumberOfPoints(); ++i)
        ASSERT_EQ(forward->GetPointData()->GetScalars()->GetTuple1(i), backward->GetPointData()->GetScalars()->GetTuple1(i));

    auto ints = Constant(2, VTK_INT, 0.0);
    const float values[8] = {-0.7f, 2.9f, -2.9f, 1e20f, 0, 0, 0, 0};
    CopyFloatToImage(ints, values, 8);
    EXPECT_EQ(At(ints, 0, 0, 0), 0.0);
    EXPECT_EQ(At(ints, 1, 0, 0), 2.0);
    EXPECT_EQ(At(ints, 0, 1, 0), -2.0);
    auto uints = Constant(2, VTK_UNSIGNED_INT, 0.0);
    const float big[8] = {4e9f, 0, 0, 0, 0, 0, 0, 0};
    CopyFloatToImage(uints, big, 8);
    EXPECT_EQ(At(uints, 0, 0, 0), 4e9);
}

TEST(xMillingToolTest, SmoothingLowersMaskedSpikesAndGrowsTheMask)
{
    LogCapture log;
    auto image = Constant(16, VTK_FLOAT, 1.0);
    image->SetScalarComponentFromDouble(8, 8, 8, 0, 5.0); // a spike
    image->SetScalarComponentFromDouble(4, 4, 4, 0, -3.0); // a dip
    image->SetScalarComponentFromDouble(0, 8, 8, 0, 9.0); // on the outer layer
    std::vector<unsigned char> mask(16 * 16 * 16, 0);
    auto index = [](int i, int j, int k) { return i + 16 * (j + 16 * k); };
    for (int v : {index(8, 8, 8), index(4, 4, 4), index(0, 8, 8), index(12, 12, 12)})
        mask[v] = 1;
    // No passes: values back unchanged.
    ASSERT_TRUE(SmoothVolume(image, mask.data(), 0, 0));
    EXPECT_DOUBLE_EQ(At(image, 8, 8, 8), 5.0);
    EXPECT_EQ(log.Lines, QStringList({"SmoothVolume::Size::4096", "SmoothVolume::OnCPU::End"}));

    ASSERT_TRUE(SmoothVolume(image, mask.data(), 1, 1));
    EXPECT_LT(At(image, 8, 8, 8), 5.0);
    EXPECT_GT(At(image, 8, 8, 8), 1.0);
    EXPECT_DOUBLE_EQ(At(image, 4, 4, 4), -3.0);  // lower than its neighbours: kept
    EXPECT_DOUBLE_EQ(At(image, 0, 8, 8), 9.0);   // the outer layer never changes
    EXPECT_DOUBLE_EQ(At(image, 12, 12, 12), 1.0); // constant neighbourhood: kept
    // One fill step: the radius-2 ball around every marked voxel.
    EXPECT_EQ(mask[index(8, 8, 10)], 1);
    EXPECT_EQ(mask[index(9, 9, 9)], 1);
    EXPECT_EQ(mask[index(10, 9, 8)], 0); // 2^2 + 1 > 4
    EXPECT_EQ(mask[index(8, 8, 11)], 0);

    // A zero mask changes nothing whatever the counts; no image gives false.
    auto plain = Constant(8, VTK_SHORT, 3.0);
    plain->SetScalarComponentFromDouble(4, 4, 4, 0, 30.0);
    std::vector<unsigned char> none(512, 0);
    ASSERT_TRUE(SmoothVolume(plain, none.data(), 3, 3));
    EXPECT_EQ(At(plain, 4, 4, 4), 30.0);
    EXPECT_FALSE(SmoothVolume(vtkSmartPointer<vtkImageData>::New(), none.data(), 1, 1));
}
