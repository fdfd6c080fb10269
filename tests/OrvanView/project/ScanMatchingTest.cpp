// Scan-to-volume matching on the synthetic head: point pairs place a scan exactly, and the
// best fit brings a displaced teeth scan back onto the volume whatever the voxel size.
#include "HeadPhantom.h"

#include "OrvanView/registration/ScanMatching.h"
#include "OrvanView/volume/TRawData.h"

#include <vtkImageData.h>
#include <vtkMarchingCubes.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using scan_matching::Point;

Point Apply(vtkMatrix4x4 *matrix, const Point &p)
{
    double in[4] = {p[0], p[1], p[2], 1}, out[4];
    matrix->MultiplyPoint(in, out);
    return {out[0], out[1], out[2]};
}

double Distance(const Point &a, const Point &b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(ScanMatching, ThreePointPairsPlaceTheScanExactly)
{
    // Volume points (scene units) and the same anatomy in the scan's own pose.
    const std::vector<Point> volume = {{10, 20, 5}, {40, 22, 7}, {25, 45, 12}, {18, 30, 30}};
    vtkNew<vtkTransform> pose;
    pose->Translate(-7.5, 3.25, 11);
    pose->RotateWXYZ(37, 0.2, 0.9, 0.4);
    std::vector<Point> scan;
    for (const Point &p : volume)
        scan.push_back(Apply(pose->GetLinearInverse()->GetMatrix(), p));
    for (std::size_t n : {3u, 4u}) {
        auto matrix = scan_matching::MatchPoints({scan.begin(), scan.begin() + n}, volume);
        ASSERT_NE(matrix, nullptr);
        for (std::size_t i = 0; i < volume.size(); ++i)
            EXPECT_LT(Distance(Apply(matrix, scan[i]), volume[i]), 1e-6) << n << " pairs, point " << i;
    }
    // Lists of 4 and 6 points use the first 4 pairs; no pair gives no transform.
    std::vector<Point> longer = volume;
    longer.push_back({99, 99, 99});
    longer.push_back({-5, 0, 3});
    auto four = scan_matching::MatchPoints(scan, longer);
    EXPECT_LT(Distance(Apply(four, scan[3]), volume[3]), 1e-6);
    EXPECT_EQ(scan_matching::MatchPoints({}, volume), nullptr);
}

class BestFitTest : public ::testing::TestWithParam<double>
{
};

TEST_P(BestFitTest, BringsADisplacedTeethScanBackOntoTheVolume)
{
    const double spacing = GetParam();
    // About the same head in millimetres at each voxel size.
    HeadPhantom phantom(int(38.4 / spacing), int(38.4 / spacing), int(16 / spacing), spacing, spacing, spacing);
    const int dims[3] = {phantom.nx, phantom.ny, phantom.nz};
    TRawData volume(phantom.voxels.data(), dims, phantom.spacing, phantom.cosines, phantom.positions.data(), 1000, 4000);
    vtkImageData *image = volume.GetImage();

    // The scan: the teeth surface at full resolution (scene units), displaced.
    vtkNew<vtkMarchingCubes> teeth;
    teeth->SetInputData(image);
    teeth->SetValue(0, 2000);
    teeth->Update();
    ASSERT_GT(teeth->GetOutput()->GetNumberOfPoints(), 100);
    vtkNew<vtkTransform> displacement;
    displacement->PostMultiply();
    double centre[3];
    teeth->GetOutput()->GetCenter(centre);
    displacement->Translate(-centre[0], -centre[1], -centre[2]);
    displacement->RotateZ(3.0);
    displacement->Translate(centre[0] + 2.5, centre[1] - 2.0, centre[2] + 1.5);
    vtkNew<vtkTransformPolyDataFilter> displaced;
    displaced->SetInputConnection(teeth->GetOutputPort());
    displaced->SetTransform(displacement);
    displaced->Update();

    // Registration points along the arch on the teeth, a 10 mm neighbourhood each.
    std::vector<Point> centres;
    const double toothHeight = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
    for (double t : {-1.0, 0.0, 1.0}) {
        const auto arch = phantom.ArchPoint(t);
        centres.push_back(Apply(displacement->GetMatrix(), phantom.ToView(arch[0], arch[1], toothHeight)));
    }
    const double radius = 10.0 / volume.GetMinSpacing();
    auto source = scan_matching::ScanNeighbourhoods(displaced->GetOutput(), centres, radius);
    ASSERT_GT(source->GetNumberOfPoints(), 50);

    // The clipping box holds the lower jaw and its teeth only, not the skull above.
    double bounds[6];
    image->GetBounds(bounds);
    const double boxMin[3] = {bounds[0], bounds[2], bounds[4]};
    const double boxMax[3] = {bounds[1], bounds[3], phantom.ToView(0, 0, phantom.TeethTop() + 4)[2]};
    auto target = scan_matching::VolumeSurface(image, boxMin, boxMax, 2000);
    ASSERT_GT(target->GetNumberOfPoints(), 100);
    double targetBounds[6];
    target->GetBounds(targetBounds);
    EXPECT_LE(targetBounds[5], boxMax[2] + 2.1 * image->GetSpacing()[2]);

    const auto fit = scan_matching::FitSurfaces(source, target);
    ASSERT_TRUE(fit.fitted);
    ASSERT_GE(fit.meanDistance, 0);
    EXPECT_LT(fit.meanDistance * volume.GetMinSpacing(), 0.5); // millimetres
    // Each registration point goes back near where the teeth really are.
    vtkNew<vtkMatrix4x4> back;
    vtkMatrix4x4::Invert(displacement->GetMatrix(), back);
    for (const Point &c : centres) {
        const Point expected = Apply(back, c);
        const double before = Distance(c, expected) * volume.GetMinSpacing();
        const double after = Distance(Apply(fit.transform, c), expected) * volume.GetMinSpacing();
        // Converged: well below the start, within the resampled surface's own voxel.
        EXPECT_LT(after, 0.5 * before) << "mm before " << before << ", after " << after;
        EXPECT_LT(after, 1.5 * spacing) << "mm before " << before << ", after " << after;
    }
}

INSTANTIATE_TEST_SUITE_P(VoxelSizes, BestFitTest, ::testing::Values(0.3, 0.5),
                         [](const ::testing::TestParamInfo<double> &info) {
                             return info.param < 0.4 ? std::string("mm0_3") : std::string("mm0_5");
                         });

TEST(ScanMatching, EmptySurfacesFitNothing)
{
    vtkNew<vtkPolyData> empty;
    vtkNew<vtkPolyData> alsoEmpty;
    EXPECT_FALSE(scan_matching::FitSurfaces(empty, alsoEmpty).fitted);
    EXPECT_EQ(scan_matching::ScanNeighbourhoods(empty, {}, 5)->GetNumberOfPoints(), 0);
}

} // namespace
