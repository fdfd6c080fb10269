#include "VolumeLabelFixture.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"

#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace volume_label_test;

namespace {

std::vector<double> Values(vtkImageData *image)
{
    vtkDataArray *scalars = image->GetPointData()->GetScalars();
    std::vector<double> values(scalars->GetNumberOfTuples());
    for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
        values[i] = scalars->GetTuple1(i);
    return values;
}

vtkIdType Index(int n, int i, int j, int k)
{
    return i + static_cast<vtkIdType>(n) * (j + static_cast<vtkIdType>(n) * k);
}

// A short CT of 64^3 unit voxels whose value is 100 * i (x index), placed with the
// document, removed with the fixture.
class CTFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto ct = vtkSmartPointer<vtkImageData>::New();
        ct->SetDimensions(64, 64, 64);
        ct->AllocateScalars(VTK_SHORT, 1);
        auto *values = static_cast<short *>(ct->GetScalarPointer());
        for (int k = 0; k < 64; ++k)
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    values[Index(64, i, j, k)] = static_cast<short>(100 * i - 3000);
        auto volume = std::make_unique<xCADVolume>();
        volume->SetImage(ct);
        *xDocument::GetVolumeRef() = std::move(volume);
    }
    void TearDown() override { xDocument::GetVolumeRef()->reset(); }
};

} // namespace

TEST(xVolumeLabelBrushTest, EachSculptModeKeepsItsInvariant)
{
    const double point[3] = {31.5, 31.5, 51.5}; // on the ball's surface (radius 20 about 31.5)
    const double into[3] = {0, 0, -1};
    struct Case {
        xVolumeBrushMode mode;
        double strength;
        int sign; // +1 never lowers, -1 never raises, 0 either way
        bool hollow; // solid outside the ball: Fill raises only where the stencil exceeds the voxel
    };
    const Case cases[] = {{xVolumeBrushMode::Smooth, 2, 0, false},  {xVolumeBrushMode::Add, 2, 1, false},
                          {xVolumeBrushMode::Remove, 2, -1, false}, {xVolumeBrushMode::Fill, 0.75, 1, true},
                          {xVolumeBrushMode::Paint, 0, 0, false},   {xVolumeBrushMode::Erase, 0, 0, false},
                          {xVolumeBrushMode::Scrape, 1, 0, false}};
    for (const Case &c : cases) {
        auto label = Ball(64, 1.0, 20.0);
        if (c.hollow) {
            vtkDataArray *scalars = label->GetImageData()->GetPointData()->GetScalars();
            for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
                scalars->SetTuple1(i, -scalars->GetTuple1(i));
        }
        const std::vector<double> before = Values(label->GetImageData());
        label->ApplyBrush(point, into, 4.0, c.strength, c.mode);
        const std::vector<double> after = Values(label->GetImageData());
        const int *e = label->DirtyExtent;
        // The reach box: the dab's voxel 32 (31.5 rounds away from zero) +- (4 + 5).
        EXPECT_EQ(e[0], 23) << int(c.mode);
        EXPECT_EQ(e[1], 41);
        EXPECT_EQ(e[5], 61);
        EXPECT_DOUBLE_EQ(label->DirtyBounds[4], 43.0);
        int changed = 0;
        for (int k = 0; k < 64; ++k)
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i) {
                    const vtkIdType v = Index(64, i, j, k);
                    if (after[v] == before[v])
                        continue;
                    ++changed;
                    // Only voxels of the box, never hi itself.
                    ASSERT_TRUE(i >= e[0] && i < e[1] && j >= e[2] && j < e[3] && k >= e[4] && k < e[5]);
                    if (c.sign > 0) {
                        ASSERT_GT(after[v], before[v]) << int(c.mode);
                    } else if (c.sign < 0) {
                        ASSERT_LT(after[v], before[v]) << int(c.mode);
                    }
                }
        EXPECT_GT(changed, 0) << int(c.mode);
    }
}

TEST(xVolumeLabelBrushTest, PaintAndEraseFollowTheSphere)
{
    const double point[3] = {31.5, 31.5, 51.5};
    auto label = Ball(64, 1.0, 20.0);
    label->ApplyBrush(point, nullptr, 4.0, 0, xVolumeBrushMode::Paint);
    vtkImageData *volume = label->GetImageData();
    // Three voxels above the old surface, inside the dab's sphere: raised to about 4 - d.
    EXPECT_GT(Voxel(volume, Index(64, 32, 32, 54)), 0.0);
    auto erased = Ball(64, 1.0, 20.0);
    erased->ApplyBrush(point, nullptr, 4.0, 0, xVolumeBrushMode::Erase);
    EXPECT_LT(Voxel(erased->GetImageData(), Index(64, 32, 32, 49)), 0.0);
    // Scrape: a hole reaching depth o = 1 x 0.5 x 4 = 2 below the dab point.
    auto scraped = Ball(64, 1.0, 20.0);
    const double into[3] = {0, 0, -1};
    scraped->ApplyBrush(point, into, 4.0, 1.0, xVolumeBrushMode::Scrape);
    EXPECT_LT(Voxel(scraped->GetImageData(), Index(64, 32, 32, 50)), 0.0);
    EXPECT_GT(Voxel(scraped->GetImageData(), Index(64, 32, 32, 47)), 0.0);
}

TEST(xVolumeLabelBrushTest, OutsideRegionOnlyAndThinGridsChangeNoVoxel)
{
    auto label = Ball(64, 1.0, 20.0);
    const std::vector<double> before = Values(label->GetImageData());
    label->DirtyExtent[0] = -7;
    const double outside[3] = {70, 10, 10};
    label->ApplyBrush(outside, nullptr, 4.0, 2, xVolumeBrushMode::Add);
    EXPECT_EQ(label->DirtyExtent[0], -7);
    const double corner[3] = {1, 1, 1};
    label->MarkBrushRegion(corner, 4.0, 2);
    EXPECT_EQ(label->DirtyExtent[0], 1); // the outer layer is never in the box
    EXPECT_EQ(label->DirtyExtent[1], 10);
    EXPECT_EQ(Values(label->GetImageData()), before);
    // Any value without passes of its own changes nothing either.
    label->ApplyBrush(corner, nullptr, 4.0, 2, 42);
    EXPECT_EQ(Values(label->GetImageData()), before);

    xVolumeLabel thin;
    FillConstant(thin.GetImageData(), 8, 8, 2, VTK_FLOAT, 1.0);
    const double middle[3] = {4, 4, 0};
    thin.ApplyBrush(middle, nullptr, 3.0, 3, xVolumeBrushMode::Add);
    EXPECT_EQ(thin.DirtyExtent[4], 1);
    EXPECT_EQ(thin.DirtyExtent[5], 1);
    EXPECT_EQ(Values(thin.GetImageData()), std::vector<double>(128, 1.0));
}

TEST(xVolumeLabelBrushTest, AddRaisesByTheIncrementAtTheCentre)
{
    // A constant field: the stencil is the value itself, so the centre gains 7 v c^2 / 12.
    for (bool threshold : {false, true}) {
        xVolumeLabel label;
        FillConstant(label.GetImageData(), 16, 16, 16, VTK_FLOAT, 0.0);
        label.SetObtainedByThreshold(threshold);
        const double centre[3] = {8, 8, 8};
        label.ApplyBrush(centre, nullptr, 3.0, 1, xVolumeBrushMode::Add);
        const double c = 0.99940306;
        const double v = threshold ? 5.0 : 0.018;
        EXPECT_NEAR(Voxel(label.GetImageData(), Index(16, 8, 8, 8)), 7 * v * c * c / 12, 1e-5 * (1 + v));
        // Outside the sphere nothing changes.
        EXPECT_EQ(Voxel(label.GetImageData(), Index(16, 8, 8, 12)), 0.0);
    }
}

TEST_F(CTFixture, PaintTwoDFollowsItsProfileInsideTheSlab)
{
    const double normal[3] = {0, 0, 1};
    const double point[3] = {32, 32, 32};
    xVolumeLabel label;
    FillConstant(label.GetImageData(), 64, 64, 64, VTK_FLOAT, -2.0);
    label.ApplyBrush(point, normal, 5.0, 0, xVolumeBrushMode::Paint2D);
    vtkImageData *v = label.GetImageData();
    // m = min(1, 5 (r - rho) / r) with r = 5; the slab is half a voxel thick on each side.
    const double expected[] = {1.0, 1.0, 0.0, -1.0, -2.0}; // rho 3, 4, 5, 6, 8
    const int column[] = {35, 36, 37, 38, 40};
    for (int c = 0; c < 5; ++c)
        EXPECT_NEAR(Voxel(v, Index(64, column[c], 32, 32)), expected[c], 1e-6) << column[c];
    EXPECT_EQ(Voxel(v, Index(64, 32, 32, 33)), -2.0);
    label.ApplyBrush(point, normal, 5.0, 0, xVolumeBrushMode::Erase2D);
    EXPECT_NEAR(Voxel(v, Index(64, 32, 32, 32)), -1.0, 1e-6);
}

TEST_F(CTFixture, ThresholdModesFollowTheWindow)
{
    // CT value 100 i - 3000, window [-1000, 1000]; the dab at x = 22 with radius 6.
    const double normal[3] = {0, 0, 1};
    const double point[3] = {22, 32, 32};
    const double packed = static_cast<double>(((-1000 + 32768) << 16) | (1000 + 32768));
    const double keep = 7.0;
    // Voxels i = 18 (X = -1200, Y = -2/3), 20 (X = L, Y = 1e-10), 24 (X = -600, Y = 1).
    struct Case {
        xVolumeBrushMode mode;
        double size;
        double at18, at24;
    };
    const Case cases[] = {
        {xVolumeBrushMode::Threshold2D, 6, -2.0 / 3, 1},        {xVolumeBrushMode::Threshold2D, -6, 2.0 / 3, -1},
        {xVolumeBrushMode::Threshold2DAdd, 6, keep, 1},          {xVolumeBrushMode::Threshold2DAdd, -6, 2.0 / 3, keep},
        {xVolumeBrushMode::Threshold2DRemove, 6, keep, -1},      {xVolumeBrushMode::Threshold2DRemove, -6, -2.0 / 3, keep},
    };
    for (const Case &c : cases) {
        xVolumeLabel label;
        FillConstant(label.GetImageData(), 64, 64, 64, VTK_FLOAT, keep);
        label.ApplyBrush(point, normal, c.size, packed, c.mode);
        vtkImageData *v = label.GetImageData();
        EXPECT_NEAR(Voxel(v, Index(64, 18, 32, 32)), c.at18, 1e-6) << int(c.mode) << " " << c.size;
        EXPECT_NEAR(Voxel(v, Index(64, 24, 32, 32)), c.at24, 1e-6) << int(c.mode) << " " << c.size;
        EXPECT_EQ(Voxel(v, Index(64, 22, 32, 33)), keep); // outside the slab
        EXPECT_EQ(Voxel(v, Index(64, 22, 39, 32)), keep); // outside the disc
    }
    // A CT value exactly at L counts as inside in a float label and truncates to 0 in an
    // integer one.
    xVolumeLabel floats, ints;
    FillConstant(floats.GetImageData(), 64, 64, 64, VTK_FLOAT, -5.0);
    FillConstant(ints.GetImageData(), 64, 64, 64, VTK_INT, -5.0);
    floats.ApplyBrush(point, normal, 6.0, packed, xVolumeBrushMode::Threshold2D);
    ints.ApplyBrush(point, normal, 6.0, packed, xVolumeBrushMode::Threshold2D);
    EXPECT_GT(Voxel(floats.GetImageData(), Index(64, 20, 32, 32)), 0.0);
    EXPECT_EQ(Voxel(ints.GetImageData(), Index(64, 20, 32, 32)), 0.0);
}

TEST(xVolumeLabelBrushTest, SliceModesNeedACT)
{
    xDocument::GetVolumeRef()->reset();
    xVolumeLabel label;
    FillConstant(label.GetImageData(), 16, 16, 16, VTK_FLOAT, -1.0);
    const double point[3] = {8, 8, 8}, normal[3] = {0, 0, 1};
    label.DirtyExtent[0] = -3;
    label.ApplyBrush(point, normal, 3.0, 0, xVolumeBrushMode::Paint2D);
    EXPECT_EQ(label.DirtyExtent[0], -3);
    EXPECT_EQ(Voxel(label.GetImageData(), Index(16, 8, 8, 8)), -1.0);
}

TEST(xVolumeLabelBrushTest, BrushExtentCoversTheRadiusAndStopsAtTheFaces)
{
    auto label = Ball(16, 0.5, 3.0);
    int extent[6] = {9, 9, 9, 9, 9, 9};
    const double point[3] = {2.0, 2.0, 0.2};
    ASSERT_TRUE(label->GetBrushExtent(point, 0.0, extent));
    EXPECT_EQ(extent[0], 4);
    EXPECT_EQ(extent[1], 4);
    EXPECT_EQ(extent[4], 0);
    ASSERT_TRUE(label->GetBrushExtent(point, 1.2, extent));
    EXPECT_EQ(extent[0], 1); // ceil(2.4) = 3
    EXPECT_EQ(extent[1], 7);
    EXPECT_EQ(extent[4], 0);
    EXPECT_EQ(extent[5], 3);
    int untouched[6] = {-1, -1, -1, -1, -1, -1};
    const double outside[3] = {-1.0, 2.0, 2.0};
    EXPECT_FALSE(label->GetBrushExtent(outside, 1.0, untouched));
    EXPECT_EQ(untouched[0], -1);
}

namespace {

vtkSmartPointer<vtkTransform> PoseAt(double x, double y, double z)
{
    auto pose = vtkSmartPointer<vtkTransform>::New();
    pose->Translate(x, y, z);
    return pose;
}

} // namespace

TEST(xVolumeLabelImpressionTest, CutFollowsTheRasterisedShape)
{
    // Solid everywhere (10), unit spacing: R = radius - 1.75, H = depth - 4, band 4.
    xVolumeLabel label;
    FillConstant(label.GetImageData(), 40, 40, 40, VTK_FLOAT, 10.0);
    label.AddImpression(PoseAt(20, 20, 20), 6.75, 12.0, false, false);
    vtkImageData *v = label.GetImageData();
    struct Case {
        int i, j, k;
        double expected;
    };
    const Case cases[] = {
        {20, 20, 20, -4.0}, // centre: -min(R = 5, H/2 = 4)
        {20, 20, 24, 0.0},  // on the axis at H/2
        {25, 20, 20, 0.0},  // radial distance R
        {27, 20, 20, 2.0},  // in the band: the shape's distance, smaller than 10
        {29, 20, 20, 4.0},  // at the band's edge
        {30, 20, 20, 10.0}, // beyond it
        {20, 20, 29, 10.0}, // beyond the band along the axis
    };
    for (const Case &c : cases)
        EXPECT_NEAR(Voxel(v, Index(40, c.i, c.j, c.k)), c.expected, 1e-5) << c.i << " " << c.j << " " << c.k;

    // Radius and depth floors: R = H = one spacing.
    xVolumeLabel small;
    FillConstant(small.GetImageData(), 40, 40, 40, VTK_FLOAT, 10.0);
    small.AddImpression(PoseAt(20, 20, 20), 1.0, 2.0, false, false);
    EXPECT_NEAR(Voxel(small.GetImageData(), Index(40, 20, 20, 20)), -0.5, 1e-6);

    // Slot: semi-axis R along the pose's x, R / 2 across.
    xVolumeLabel slot;
    FillConstant(slot.GetImageData(), 40, 40, 40, VTK_FLOAT, 10.0);
    slot.AddImpression(PoseAt(20, 20, 20), 7.75, 12.0, true, false);
    EXPECT_NEAR(Voxel(slot.GetImageData(), Index(40, 26, 20, 20)), 0.0, 1e-6);
    EXPECT_NEAR(Voxel(slot.GetImageData(), Index(40, 20, 23, 20)), 0.0, 1e-6);
    EXPECT_EQ(Voxel(slot.GetImageData(), Index(40, 20, 26, 20)), 10.0); // 12 across: beyond the band
}

TEST(xVolumeLabelImpressionTest, FacesAndOutsideCentresAreLeftAlone)
{
    xVolumeLabel label;
    FillConstant(label.GetImageData(), 40, 40, 40, VTK_FLOAT, 10.0);
    label.AddImpression(PoseAt(3, 20, 20), 6.75, 12.0, false, false);
    vtkImageData *v = label.GetImageData();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Voxel(v, Index(40, i, 20, 20)), 10.0) << i;
    EXPECT_LT(Voxel(v, Index(40, 3, 20, 20)), 0.0);

    auto ball = Ball(40, 1.0, 12.0);
    ball->SyncWorkImage();
    const std::vector<double> before = Values(ball->GetImageData());
    const std::vector<double> work = Values(ball->GetWorkImage());
    ball->AddImpression(PoseAt(-5, 20, 20), 6.0, 12.0, false, true);
    EXPECT_EQ(Values(ball->GetImageData()), before);
    EXPECT_EQ(Values(ball->GetWorkImage()), work);
}

TEST(xVolumeLabelImpressionTest, SmoothingOnlyForTheMeanFilterTypes)
{
    // A window through the ball's surface: the seam voxels just inside the old surface are
    // averaged in a float label; an int label is cut the same way with or without smooth.
    for (int type : {VTK_FLOAT, VTK_INT}) {
        auto plain = Ball(40, 1.0, 12.0, type), smoothed = Ball(40, 1.0, 12.0, type);
        plain->AddImpression(PoseAt(19.5, 19.5, 31.5), 4.0, 8.0, false, false);
        smoothed->AddImpression(PoseAt(19.5, 19.5, 31.5), 4.0, 8.0, false, true);
        const bool same = Values(plain->GetImageData()) == Values(smoothed->GetImageData());
        EXPECT_EQ(same, type == VTK_INT) << type;
        EXPECT_LT(Voxel(plain->GetImageData(), Index(40, 20, 20, 31)), 0.0) << type;
    }
}
