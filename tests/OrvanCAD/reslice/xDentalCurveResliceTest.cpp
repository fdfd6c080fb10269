#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/reslice/xCurveFrames.h"
#include "OrvanCAD/vtk/xCursorPlanes.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <atomic>
#include <cmath>
#include <memory>

namespace {

vtkSmartPointer<vtkPoints> Points(const std::vector<std::array<double, 3>> &xyz)
{
    auto points = vtkSmartPointer<vtkPoints>::New();
    for (const auto &p : xyz)
        points->InsertNextPoint(p.data());
    return points;
}

std::vector<float> Tuples(vtkPolyData *curve, const char *name)
{
    auto *array = vtkFloatArray::SafeDownCast(curve->GetPointData()->GetArray(name));
    return std::vector<float>(array->GetPointer(0), array->GetPointer(0) + array->GetNumberOfValues());
}

// Counts the reslice notifications; notification 4 may come from worker threads.
struct Listener : IxResliceChangeEvent {
    std::atomic<int> offsetRebuilt{0}, planeChanged{0}, cursorMoved{0};
    void OnResliceNotice3(IxResliceChangeEvent *) override { ++offsetRebuilt; }
    void OnResliceNotice4(IxResliceChangeEvent *, int) override { ++planeChanged; }
    void OnResliceNotice5(IxResliceChangeEvent *) override { ++cursorMoved; }
};

// A CT volume record with a short image of the given spacing over [0, 40]^2 x [0, 20].
class DentalCurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        xInputMode::Get()->xResliceChangeEventSource::Add(&listener);
    }
    void TearDown() override
    {
        reslice.reset();
        xDocument::GetVolumeRef()->reset();
        xInputMode::Instance()->reset();
    }
    void MakeVolume(double spacing)
    {
        auto image = vtkSmartPointer<vtkImageData>::New();
        const int n = int(std::lround(40 / spacing)) + 1, nz = int(std::lround(20 / spacing)) + 1;
        image->SetDimensions(n, n, nz);
        image->SetSpacing(spacing, spacing, spacing);
        image->AllocateScalars(VTK_SHORT, 1);
        short *p = static_cast<short *>(image->GetScalarPointer());
        for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
            p[i] = short(i % 1000);
        auto volume = std::make_unique<xCADVolume>();
        volume->SetImage(image);
        *xDocument::GetVolumeRef() = std::move(volume);
    }
    void SetupStraight(double length, double height = 8)
    {
        const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
        reslice->Setup(Points({{5, 20, 10}, {5 + length / 2, 20, 10}, {5 + length, 20, 10}}), up, origin, height);
    }
    Listener listener;
    std::unique_ptr<xDentalCurveReslice> reslice = std::make_unique<xDentalCurveReslice>();
};

TEST(CurveFrames, TangentsAndNormalsOfAnLCurve)
{
    vtkNew<vtkPolyData> curve;
    curve->SetPoints(Points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}));
    const double up[3] = {0, 0, 1};
    ASSERT_TRUE(ComputeCurveTangentsAndNormals(curve, up));
    EXPECT_EQ(Tuples(curve, "Tangents"), (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Tuples(curve, "Normals"), (std::vector<float>{0, -1, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0}));
    const double tiny[3] = {0, 0, 5e-7};
    EXPECT_FALSE(ComputeCurveTangentsAndNormals(curve, tiny));
    EXPECT_FALSE(ComputeCurveTangentsAndNormals(nullptr, up));
}

TEST_F(DentalCurveTest, TheOffsetCurveFollowsTheNormals)
{
    reslice->SetCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, -1, 0}, {0, -1, 0}, {1, 0, 0}},
                      {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    reslice->SetUpDirection(0, 0, 1);
    reslice->SetOffset(2);
    const float *q = reslice->GetOffsetPoints();
    EXPECT_EQ(std::vector<float>(q, q + 9), (std::vector<float>{0, -2, 0, 1, -2, 0, 3, 1, 0}));
    EXPECT_EQ(reslice->GetOffset(), 2.0);
    EXPECT_EQ(listener.offsetRebuilt, 1);
    const double near[3] = {2.9, 1.2, 0};
    EXPECT_EQ(reslice->FindClosestCurvePoint(near, false), 2);
    EXPECT_EQ(reslice->FindClosestCurvePoint(near, true), 2);
}

TEST_F(DentalCurveTest, SetupSamplesOnePointPerSmallestCTSpacing)
{
    MakeVolume(0.25);
    SetupStraight(30.0);
    EXPECT_EQ(reslice->GetSampleCount(), 120);
    EXPECT_NEAR(reslice->GetSpacing()[0], 30.0 / 119, 1e-5);
    const auto &dims = reslice->GetDimensions();
    EXPECT_EQ(dims[1], int(std::ceil(8 / reslice->GetSpacing()[1])));
    EXPECT_EQ(reslice->GetPanoramicImage()->GetNumberOfPoints(), vtkIdType(dims[0]) * dims[1] * dims[2]);
    EXPECT_EQ(listener.offsetRebuilt, 1);
    EXPECT_GE(listener.planeChanged, 1);
    EXPECT_EQ(listener.cursorMoved, 1);
    // The cursor sits at the image centre.
    const double *cursor = reslice->GetCursorPosition();
    const double *bounds = reslice->GetPanoramicImage()->GetBounds();
    EXPECT_DOUBLE_EQ(cursor[1], 0.5 * (bounds[2] + bounds[3]));
}

TEST_F(DentalCurveTest, SetupWithoutCTOrWithATooShortCurveChangesNothing)
{
    SetupStraight(30.0);
    EXPECT_EQ(reslice->GetHeight(), 45.0);
    EXPECT_EQ(reslice->GetSampleCount(), 0);
    EXPECT_EQ(reslice->GetBaseCurve()->GetNumberOfPoints(), 0);
    EXPECT_EQ(reslice->GetPanoramicImage()->GetNumberOfPoints(), 0);
    MakeVolume(0.5);
    SetupStraight(0.4);
    EXPECT_EQ(reslice->GetHeight(), 45.0);
    EXPECT_EQ(reslice->GetSampleCount(), 0);
    EXPECT_EQ(listener.cursorMoved, 0);
}

TEST_F(DentalCurveTest, ShiftLayerKeepsTheOffsetWithinTenMillimetres)
{
    MakeVolume(0.5);
    SetupStraight(20.0, 30.0);
    const double centreY = reslice->GetCursorPosition()[1];
    const int movedBefore = listener.cursorMoved, rebuiltBefore = listener.offsetRebuilt;
    reslice->ShiftLayer(1000);
    EXPECT_EQ(reslice->GetOffset(), 10.0);
    const double s1 = reslice->GetSpacing()[1];
    const double expected = std::round((centreY + 10.0) / s1) * s1;
    EXPECT_NEAR(reslice->GetCursorPosition()[1], expected, 1e-9);
    EXPECT_EQ(listener.cursorMoved, movedBefore + 1);
    EXPECT_EQ(listener.offsetRebuilt, rebuiltBefore + 1);
    EXPECT_GE(listener.planeChanged, 1);
    reslice->ShiftLayer(-1000);
    EXPECT_EQ(reslice->GetOffset(), -10.0);
    // No step keeps the offset and still snaps the cursor and tells the listeners.
    reslice->ShiftLayer(0);
    EXPECT_EQ(reslice->GetOffset(), -10.0);
    EXPECT_EQ(listener.cursorMoved, movedBefore + 3);
    reslice->ResetCursor();
    EXPECT_EQ(reslice->GetOffset(), 0.0);
    EXPECT_DOUBLE_EQ(reslice->GetCursorPosition()[1], centreY);
}

TEST_F(DentalCurveTest, IndexTestsAndCursorPlanes)
{
    reslice->SetCurve({{0, 0, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, -1, 0}});
    reslice->SetExtent(3, 4);
    const int inside[3] = {1, 2, 3}, along[3] = {2, 0, 0}, before[3] = {0, -1, 0}, above[3] = {0, 0, 4};
    EXPECT_TRUE(reslice->IsVoxelIndexInside(inside));
    EXPECT_FALSE(reslice->IsVoxelIndexInside(along));
    EXPECT_FALSE(reslice->IsVoxelIndexInside(before));
    EXPECT_FALSE(reslice->IsVoxelIndexInside(above));
    EXPECT_EQ(reslice->GetCursorPlane(5), reslice->GetCursorPlanes()->GetPlane(1));
    EXPECT_EQ(reslice->GetCursorPlane(3), nullptr);
    EXPECT_EQ(reslice->GetCursorPlane(7), nullptr);
}

} // namespace
