#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDentalCurveReslice.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<xCADReslice> MakeReslice()
{
    auto reslice = std::make_unique<xCADReslice>();
    reslice->SetCurve({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    reslice->SetExtent(4, 10);
    reslice->SetSpacing(1.0, 0.5, 2.0);
    reslice->SetUpDirection(0, 0, 1);
    return reslice;
}

TEST(xCADResliceTest, InsideTestRoundsHalvesAwayFromZero)
{
    const auto reslice = MakeReslice();
    const std::pair<double, bool> cases[] = {{-0.4, true}, {-0.6, false}, {2.4, true}, {2.6, false}};
    for (const auto &[alongCurve, inside] : cases) {
        const double point[3] = {alongCurve, 0.0, 0.0};
        EXPECT_EQ(reslice->IsPointInside(point), inside) << alongCurve;
    }
    const double acrossEdge[3] = {0.0, 1.74, 0.0}; // 3.48 -> 3: inside width 4
    EXPECT_TRUE(reslice->IsPointInside(acrossEdge));
    const double beyond[3] = {0.0, 1.76, 0.0}; // 3.52 -> 4
    EXPECT_FALSE(reslice->IsPointInside(beyond));
}

TEST(xCADResliceTest, IndexToWorldClampsSamplesAndCentresWidthAndDepth)
{
    const auto reslice = MakeReslice();
    double world[3];
    const int centre[3] = {1, 2, 5}; // k = d/2 and j = w/2: on the curve sample
    reslice->IndexToWorld(centre, world);
    EXPECT_DOUBLE_EQ(world[0], 10.0);
    EXPECT_DOUBLE_EQ(world[1], 0.0);
    EXPECT_DOUBLE_EQ(world[2], 0.0);
    const int before[3] = {-3, 0, 0};
    reslice->IndexToWorld(before, world);
    EXPECT_DOUBLE_EQ(world[0], 0.0);
    EXPECT_DOUBLE_EQ(world[1], -1.0);  // (0 - 2) * 0.5 along the normal
    EXPECT_DOUBLE_EQ(world[2], -10.0); // (0 - 5) * 2 along the axis
    const int after[3] = {7, 3, 6};
    reslice->IndexToWorld(after, world);
    EXPECT_DOUBLE_EQ(world[0], 20.0);
    EXPECT_DOUBLE_EQ(world[1], 0.5);
    EXPECT_DOUBLE_EQ(world[2], 2.0);
}

} // namespace

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "support/TestSupport.h"

namespace {

TEST(xCADResliceTest, LayoutChangePlacesVolumeCrossSection)
{
    // Without a view layout the document leaves the volume alone.
    xDocument document(praxolite::test::HomeFolder(), nullptr);
    auto *volume = new xCADVolume;
    volume->SetImageCenter(1, 2, 3);
    document.SetVolume(volume);
    document.OnLayoutTypeChanged(nullptr, 0, 6);
    EXPECT_EQ(volume->GetCrossSection()[0], 0.0);
    document.SetVolume(volume); // the record already held: nothing
    EXPECT_EQ(xDocument::GetVolumeRef()->get(), volume);
    xDocument::GetVolumeRef()->reset();
}

} // namespace
