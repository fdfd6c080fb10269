#include "../gingiva/DomeScan.h"

#include "OrvanCAD/core/xColorScheme.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/volumelabel/xRegionBodyBuilder.h"
#include "OrvanCAD/volumelabel/xVolumeLabel.h"

#include "support/TestSupport.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

using namespace dome_scan;

namespace {

// A CAD document for the builder, with small voxel counts so that a body takes a moment.
class RegionBodyFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), nullptr);
        xColorScheme &scheme = xColorScheme::Instance();
        savedCounts[0] = scheme.countA;
        savedCounts[1] = scheme.countB;
        scheme.countA = 150;
        scheme.countB = 160;
    }
    void TearDown() override
    {
        xColorScheme::Instance().countA = savedCounts[0];
        xColorScheme::Instance().countB = savedCounts[1];
        document.reset();
    }

    std::shared_ptr<xVolumeLabel> Build(xRegionBodySettings settings)
    {
        praxolite::test::AllowModalDialogs allow;
        xRegionBodyBuilder builder;
        auto body = builder.Create(&scan, CirclePath(6.0), settings);
        relative = builder.RelativeDistance;
        return body;
    }

    // The voxel value at a world point (NaN outside the volume).
    static double ValueAt(xVolumeLabel &body, double x, double y, double z)
    {
        double point[3] = {x, y, z}, value = std::nan("");
        if (!body.PickValue(point, value, false))
            return std::nan("");
        return value;
    }

    std::unique_ptr<xDocument> document;
    xMeshLabel scan{QStringLiteral("Model"), 3, 1, Dome()};
    double relative = 0;
    int savedCounts[2] = {0, 0};
};

} // namespace

TEST(xRegionBodyBuilderTest, DistancesOfTheSettings)
{
    const auto defaults = xRegionBodyBuilder::ComputeDistances(xRegionBodySettings{});
    EXPECT_EQ(defaults.Ratio, 0.6666667f);
    EXPECT_EQ(defaults.InverseRatio, 1.5f);
    EXPECT_EQ(defaults.Outer, 2.0666666f);
    xRegionBodySettings equal;
    equal.PerimeterThickness = equal.MaxThickness = 2.5f;
    EXPECT_EQ(xRegionBodyBuilder::ComputeDistances(equal).Ratio, 1.0f);
    EXPECT_EQ(xRegionBodyBuilder::ComputeDistances(equal).Outer, 2.6f);
    xRegionBodySettings wide;
    wide.PerimeterThickness = 4.0f;
    EXPECT_GT(xRegionBodyBuilder::ComputeDistances(wide).Ratio, 1.0f);
    EXPECT_EQ(xRegionBodyBuilder::ComputeDistances(wide).Outer, (0.1f + 4.0f) * (4.0f / 3.0f));
}

TEST_F(RegionBodyFixture, BodyLiesBetweenItsInnerAndOuterSurfacesAboveTheRegion)
{
    xRegionBodySettings settings;
    settings.Name = QStringLiteral("Guide");
    settings.Smoothness = 0; // as the surgical-guide tool passes it
    auto body = Build(settings);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetName(), "Model - Guide");
    EXPECT_EQ(body->GetObjectType(), 27);
    EXPECT_GT(relative, 0.0);
    EXPECT_TRUE(body->IsEnableVolumeMask());
    EXPECT_FALSE(body->IsFlipIntensities());
    EXPECT_GT(body->GetMesh()->GetNumberOfPoints(), 0);
    // At the top the surface is across the first axis: the body is 0.1 to 2.07 mm above it.
    const double top = Height(0, 0);
    EXPECT_LT(ValueAt(*body, 0, 0, top - 1.0), 0.0); // not on the scan's inner side
    EXPECT_LT(ValueAt(*body, 0, 0, top + 0.02), 0.0);
    EXPECT_GT(ValueAt(*body, 0, 0, top + 1.0), 0.0);
    EXPECT_LT(ValueAt(*body, 0, 0, top + 3.0), 0.0);
    // Beyond the curve (radius 6) the cut removed the body.
    const double r = 9.0;
    for (double t = 0.5; t < 2.0; t += 0.5)
        EXPECT_LT(ValueAt(*body, r, 0, Height(r, 0) + t), 0.0) << t;
    // Inside the curve on the slope the body is there.
    EXPECT_GT(ValueAt(*body, 3.0, 0, Height(3.0, 0) + 1.0), 0.0);
}

TEST_F(RegionBodyFixture, TrayAndGuideDiffer)
{
    xRegionBodySettings guide;
    guide.Smoothness = 0;
    guide.TwoCutPasses = false;
    auto guideBody = Build(guide);
    xRegionBodySettings tray = guide;
    tray.IsTray = true;
    auto trayBody = Build(tray);
    ASSERT_TRUE(guideBody && trayBody);
    int guideDims[3], trayDims[3];
    guideBody->GetImageData()->GetDimensions(guideDims);
    trayBody->GetImageData()->GetDimensions(trayDims);
    // 150 and 160 samples along the longest side; 15 and 40 mm margins.
    EXPECT_NEAR(*std::max_element(guideDims, guideDims + 3), 150, 6);
    EXPECT_NEAR(*std::max_element(trayDims, trayDims + 3), 160, 6);
    double guideBounds[6], trayBounds[6];
    guideBody->GetImageData()->GetBounds(guideBounds);
    trayBody->GetImageData()->GetBounds(trayBounds);
    EXPECT_GT(trayBounds[5] - trayBounds[4], guideBounds[5] - guideBounds[4] + 20.0);
}

TEST_F(RegionBodyFixture, NoBodyFromNothing)
{
    xRegionBodySettings flat;
    flat.MaxThickness = 0.0f;
    EXPECT_FALSE(Build(flat));
    praxolite::test::AllowModalDialogs allow;
    xRegionBodyBuilder builder;
    xMeshLabel empty;
    EXPECT_FALSE(builder.Create(&empty, {0, 1, 2, 0}, xRegionBodySettings{}));
    EXPECT_EQ(builder.Offset, 0.0f);
    document.reset();
    EXPECT_FALSE(Build(xRegionBodySettings{}));
}
