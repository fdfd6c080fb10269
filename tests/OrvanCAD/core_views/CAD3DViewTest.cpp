// The main CAD 3D view with a volume record: its own rendering of the volume, the axes
// cross the document shows at a point, and the slice-plane frames in modes 0 to 3.
#include "CADVolumeFixture.h"

#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xSlicePlanesDisplay.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QWidget>

#include <vtkActor.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <gtest/gtest.h>

#include <set>

namespace {

class CAD3DViewTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        // 200 x 120 x 80 mm with a bright block in the middle.
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(51, 31, 21);
        image->SetSpacing(4, 4, 4);
        image->AllocateScalars(VTK_SHORT, 1);
        for (int z = 0; z < 21; ++z)
            for (int y = 0; y < 31; ++y)
                for (int x = 0; x < 51; ++x) {
                    const bool inside = x > 15 && x < 35 && y > 8 && y < 22 && z > 5 && z < 15;
                    *static_cast<short *>(image->GetScalarPointer(x, y, z)) = inside ? 3000 : 0;
                }
        Start(image);
        view = xViewLayout::GetMain3DView();
    }
    x3DViewWidget *view = nullptr;
};

TEST_F(CAD3DViewTest, MainViewRendersTheVolumeThroughItsOwnMapper)
{
    ASSERT_NE(view, nullptr);
    vtkVolume *own = view->GetOwnVolume();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Record()->GetVolumeProp());
    EXPECT_TRUE(own->GetMapper()->IsA("vtkFixedPointVolumeRayCastMapper"));
    EXPECT_NE(own->GetMapper(), Record()->GetVolumeProp()->GetMapper());
    EXPECT_EQ(own->GetProperty(), Record()->GetVolumeProp()->GetProperty()); // shared
    EXPECT_EQ(own->GetMapper()->GetInputDataObject(0, 0), Record()->GetImage());
    EXPECT_EQ(view->GetVolumeProp(), own);

    view->GetMainRenderer()->ResetCamera();
    QImage image;
    view->RenderToImage(image, 160, 120);
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10u); // more than the background gradient's few rows

    // Hiding the record's prop hides the view's copy.
    Record()->GetVolumeProp()->SetVisibility(0);
    EXPECT_FALSE(own->GetVisibility());
    Record()->GetVolumeProp()->SetVisibility(1);
    EXPECT_TRUE(own->GetVisibility());

    // Other 3D views built directly get no volume of their own.
    x3DViewWidget preview(6, nullptr, Qt::WindowFlags(), view->format());
    EXPECT_EQ(preview.GetOwnVolume(), nullptr);
}

TEST_F(CAD3DViewTest, AxesCrossSpansTwiceTheLargestExtentAtTheShownPoint)
{
    float point[3] = {10, 20, 30};
    xDocumentState::Get()->NotifyCursorPosition(true, point, 0);
    vtkActor *axes = view->GetAxesActor();
    EXPECT_TRUE(axes->GetVisibility());
    EXPECT_TRUE(view->GetMainRenderer()->GetViewProps()->IsItemPresent(axes));
    const double *bounds = axes->GetBounds();
    EXPECT_DOUBLE_EQ(bounds[0], 10 - 200);
    EXPECT_DOUBLE_EQ(bounds[1], 10 + 200);
    EXPECT_DOUBLE_EQ(bounds[3] - bounds[2], 400);
    EXPECT_DOUBLE_EQ(bounds[5] - bounds[4], 400);

    xDocumentState::Get()->NotifyCursorPosition(true, nullptr, 0); // no point: only removed
    EXPECT_FALSE(axes->GetVisibility());
    EXPECT_FALSE(view->GetMainRenderer()->GetViewProps()->IsItemPresent(axes));
}

TEST_F(CAD3DViewTest, SlicePlaneFramesByModeFollowTheCentre)
{
    view->SetSlicePlanesMode(1);
    xSlicePlanesDisplay *display = view->GetSlicePlanesDisplay();
    ASSERT_NE(display, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(display->GetFrameActor(i)->GetVisibility());
        EXPECT_FALSE(display->GetFaceActor(i)->GetVisibility());
    }
    view->SetSlicePlanesMode(2);
    EXPECT_TRUE(view->GetSlicePlanesDisplay()->GetFaceActor(0)->GetVisibility());

    // The frames follow a moved centre; squares of half size 40 (half the z extent).
    const double centre[3] = {50, 60, 30};
    Record()->SetMPRCentre(centre);
    const double *bounds = view->GetSlicePlanesDisplay()->GetFrameActor(0)->GetBounds(); // the z plane
    EXPECT_NEAR(bounds[4], 30, 1e-9);
    EXPECT_NEAR(bounds[5], 30, 1e-9);
    EXPECT_NEAR(bounds[0], 10, 1e-9);
    EXPECT_NEAR(bounds[1], 90, 1e-9);

    view->SetSlicePlanesMode(3); // as 0
    EXPECT_EQ(view->GetSlicePlanesDisplay(), nullptr);
    EXPECT_EQ(view->GetSlicePlanesMode(), 3);
}

} // namespace
