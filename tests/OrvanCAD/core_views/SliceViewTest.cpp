// The CAD slice views on a volume record: camera placement on show, following moved
// planes in every view, resets that fit the section, window and level, and plane
// callbacks that run for every view when the record moves its planes.
#include "CADVolumeFixture.h"

#include "OrvanCAD/core/x2DViewWidget.h"
#include "OrvanCAD/core/xCADVolume.h"
#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/vtk/xPlane.h"

#include "support/TestSupport.h"

#include <QImage>
#include <QWidget>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMath.h>
#include <vtkPointData.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

vtkSmartPointer<vtkImageData> Volume()
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(60, 40, 30);
    image->SetSpacing(0.5, 0.5, 0.5);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *values = static_cast<short *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
        values[i] = static_cast<short>((i % 60) * 40); // a ramp along x
    return image;
}

class SliceViewTest : public CADVolumeFixture
{
protected:
    void SetUp() override { Start(Volume()); }
    static x2DViewWidget *View(int kind) { return qobject_cast<x2DViewWidget *>(xViewLayout::Get()->GetView(kind)); }
};

TEST_F(SliceViewTest, EachViewLooksStraightAtItsPlaneFromItsNegativeSide)
{
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        x2DViewWidget *view = View(kind);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        EXPECT_TRUE(view->IsCameraPlaced());
        EXPECT_EQ(view->GetSlicePlane(), Record()->GetItem(kind));
        double direction[3];
        view->GetCamera()->GetDirectionOfProjection(direction);
        const double *normal = view->GetSlicePlane()->GetNormal();
        EXPECT_NEAR(std::abs(vtkMath::Dot(direction, normal)), 1.0, 1e-9);
        EXPECT_TRUE(view->GetCamera()->GetParallelProjection());
        EXPECT_DOUBLE_EQ(view->GetWindow(), 2000);
        EXPECT_DOUBLE_EQ(view->GetLevel(), 1000);
    }
    // First view-ups: z up in the x and y slices, -y up in the z slice.
    EXPECT_NEAR(View(1)->GetCamera()->GetViewUp()[2], 1.0, 1e-9);
    EXPECT_NEAR(View(2)->GetCamera()->GetViewUp()[2], 1.0, 1e-9);
    EXPECT_NEAR(View(3)->GetCamera()->GetViewUp()[1], -1.0, 1e-9);

    QImage image;
    View(3)->RenderToImage(image, 200, 150);
    ASSERT_FALSE(image.isNull());
    EXPECT_NE(image.pixel(20, 75), image.pixel(180, 75)); // the ramp is drawn
}

TEST_F(SliceViewTest, MovingTheCentreMovesEveryViewAndKeepsItsZoom)
{
    std::map<int, std::pair<double, double>> before;
    for (int kind : {1, 2, 3}) {
        vtkCamera *camera = View(kind)->GetCamera();
        camera->SetParallelScale(camera->GetParallelScale() * 0.5); // the user zoomed in
        before[kind] = {camera->GetParallelScale(), camera->GetDistance()};
    }
    std::atomic<int> planeCalls{0};
    for (int kind : {1, 2, 3})
        View(kind)->AddCallback(this, std::function<void(vtkPlane *)>([&](vtkPlane *) { ++planeCalls; }));

    const double centre[3] = {4, 5, 6};
    Record()->SetMPRCentre(centre);
    EXPECT_EQ(planeCalls.load(), 3);
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        vtkCamera *camera = View(kind)->GetCamera();
        EXPECT_DOUBLE_EQ(camera->GetParallelScale(), before[kind].first);
        EXPECT_NEAR(camera->GetDistance(), before[kind].second, 1e-6);
        // The focal point lies on the moved plane.
        EXPECT_NEAR(camera->GetFocalPoint()[kind - 1], centre[kind - 1], 1e-9);
    }

    // A point outside the image is clamped into it.
    const double far[3] = {1000, -1000, 5};
    Record()->SetMPRCentre(far);
    const std::array<double, 3> clamped = Record()->GetFirstItemPoint();
    EXPECT_DOUBLE_EQ(clamped[0], 29.5);
    EXPECT_DOUBLE_EQ(clamped[1], 0.0);
    EXPECT_DOUBLE_EQ(clamped[2], 5.0);
    for (int kind : {1, 2, 3})
        View(kind)->RemoveCallbacks(this);
}

TEST_F(SliceViewTest, ResetFitsTheWholeSection)
{
    x2DViewWidget *view = View(3);
    vtkCamera *camera = view->GetCamera();
    camera->SetParallelScale(1.0);
    view->ResetCamera();
    // The z slice meets the box in a 29.5 x 19.5 rectangle; the focal point sits half a
    // voxel below its centre, so the farthest corners lie 15 and 10 mm away along right
    // and up. The larger, in view height units, sets the scale.
    double aspect[2];
    view->GetMainRenderer()->GetAspect(aspect);
    const double expected = std::max(10.001 / aspect[1], 15.001 / aspect[0]);
    EXPECT_NEAR(camera->GetParallelScale(), expected, 1e-6);
}

TEST_F(SliceViewTest, TurningThePlanesCarriesTheViewUpAlong)
{
    const double axis[3] = {0, 0, 1};
    Record()->RotateSlicePlanes(90, axis);
    // Plane 1 now faces y; its view still looks straight at it.
    double direction[3];
    View(1)->GetCamera()->GetDirectionOfProjection(direction);
    EXPECT_NEAR(std::abs(direction[1]), 1.0, 1e-9);
    const double zero[3] = {0, 0, 0};
    Record()->RotateSlicePlanes(0, axis); // nothing
    Record()->RotateSlicePlanes(30, zero);
    EXPECT_NEAR(std::abs(Record()->GetItem(1)->GetNormal()[1]), 1.0, 1e-9);
}

TEST(SliceViewWindowLevelTest, DragWidensTwiceAndCollapsesAtZero)
{
    struct Case {
        double window, level, dWindow, dLevel, newWindow, newLevel;
    };
    const Case cases[] = {{100, 40, 10, 5, 120, 45}, {100, 40, -60, 5, 1, 35}, {100, 40, 0, -20, 100, 20}};
    // No volume record: the view stays empty and never places its camera.
    QSurfaceFormat format;
    xMPRViewWidget view(1, nullptr, Qt::WindowFlags(), format);
    EXPECT_EQ(view.GetSlicePlane(), nullptr);
    view.resize(200, 200);
    view.show();
    praxolite::test::WaitFor([] { return false; }, 50);
    EXPECT_FALSE(view.IsCameraPlaced());
    for (const Case &c : cases) {
        view.SetWindowLevel(c.window, c.level);
        view.ChangeWindowLevel(c.dWindow, c.dLevel);
        EXPECT_DOUBLE_EQ(view.GetWindow(), c.newWindow);
        EXPECT_DOUBLE_EQ(view.GetLevel(), c.newLevel);
    }
}

} // namespace
