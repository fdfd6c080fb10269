#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volumerender/xVolumeVTK.h"

#include <vtkBoxRepresentation.h>
#include <vtkCamera.h>
#include <vtkFixedPointVolumeRayCastMapper.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace view_test;

class ViewDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume = MakeVolume(phantom);
        window.resize(900, 500);
    }
    HeadPhantom phantom{64, 64, 40};
    std::unique_ptr<TRawData> volume;
    QWidget window;
};

TEST_F(ViewDetailsTest, ZoomMovesTowardsTheAnchorByLessAtEachStep)
{
    auto *view = new xViewWidget2D(&window, 0, volume.get());
    view->setGeometry(0, 0, 400, 400);
    ASSERT_TRUE(ShowAndWait(window));
    view->FitToWindow();
    view->UpdateView(true);
    vtkCamera *camera = view->GetCamera();
    const double scale = camera->GetParallelScale();
    view->StartZoom(300, 300);
    double anchor[3];
    view->DisplayToWorld(300, 300, anchor);
    view->Zoom(0);
    EXPECT_DOUBLE_EQ(camera->GetParallelScale(), scale);
    EXPECT_TRUE(view->IsZoomCrossVisible());

    double previous = -1;
    double focal[3];
    camera->GetFocalPoint(focal);
    double distance = std::hypot(focal[0] - anchor[0], focal[1] - anchor[1]);
    const double start = distance;
    for (int step = 0; step < 40 && distance > 1e-9; ++step) {
        view->Zoom(10);
        camera->GetFocalPoint(focal);
        const double next = std::hypot(focal[0] - anchor[0], focal[1] - anchor[1]);
        const double moved = distance - next;
        EXPECT_GE(moved, 0.0);
        if (previous >= 0 && next > 1e-9)
            EXPECT_LE(moved, previous + 1e-9);
        previous = moved;
        distance = next;
    }
    EXPECT_GT(start, 1.0);
    EXPECT_NEAR(distance, 0.0, 1e-9); // the drift reached a third of the scale
    for (int step = 0; step < 80; ++step)
        view->Zoom(90);
    EXPECT_DOUBLE_EQ(camera->GetParallelScale(), 1.0);
    for (int step = 0; step < 200; ++step)
        view->Zoom(-90);
    EXPECT_DOUBLE_EQ(camera->GetParallelScale(), view->width() * 10.0);
    view->HideZoomCross();
    EXPECT_FALSE(view->IsZoomCrossVisible());

    QImage snapshot;
    view->GrabImage(snapshot);
    EXPECT_EQ(snapshot.size(), QSize(view->width() - 2, view->height() - 2));
    QImage full(view->width(), view->height(), QImage::Format_RGB32);
    view->RenderToImage(full, false);
    EXPECT_EQ(full.size(), view->size());
}

TEST_F(ViewDetailsTest, TrimmingBoxStaysOnTheVolumeAndPresetsFrameTheHead)
{
    auto *view3D = new xViewWidget3D(&window, 3, volume.get());
    auto *surfaces = new xViewWidget3D(&window, 7, volume.get());
    view3D->setGeometry(0, 0, 400, 400);
    surfaces->setGeometry(450, 0, 400, 400);
    ASSERT_TRUE(ShowAndWait(window));
    view3D->EnableTrimmingBox(true);
    double iso[3];
    volume->GetIsotropicDimensions(iso);
    const double beyond[6] = {-20, iso[0] + 30, 5, 30, 3, iso[2] + 10};
    view3D->GetTrimmingBoxRepresentation()->PlaceWidget(const_cast<double *>(beyond));
    view3D->ApplyTrimmingBox();
    const double *bounds = view3D->GetTrimmingBoxRepresentation()->GetBounds();
    EXPECT_NEAR(bounds[0], 0, 1e-9);
    EXPECT_NEAR(bounds[1], iso[0] - 1, 1e-9);
    EXPECT_NEAR(bounds[2], 5, 1e-9);
    EXPECT_NEAR(bounds[5], iso[2] - 1, 1e-9);
    EXPECT_TRUE(view3D->GetVolumeRepresentation()->IsClippingBoxOn());
    EXPECT_TRUE(view3D->GetVolumeRepresentation()->GetMapper()->GetCropping());

    // The surface view resets its camera first and shows 0.78 of the reset scale.
    surfaces->ResetCameraWithZoom(1.0);
    const double reset = surfaces->GetCamera()->GetParallelScale();
    surfaces->SetLateralView(1);
    EXPECT_NEAR(surfaces->GetCamera()->GetParallelScale(), 0.78 * reset, 1e-9);
    double direction[3];
    surfaces->GetCamera()->GetDirectionOfProjection(direction);
    EXPECT_NEAR(direction[0], 1.0, 1e-9); // from the patient's right
    view3D->SetAxialView(1);
    view3D->GetCamera()->GetDirectionOfProjection(direction);
    EXPECT_NEAR(direction[2], 1.0, 1e-9); // from below

    // A pick into the empty corner misses and leaves the point alone.
    double point[3] = {7, 8, 9};
    EXPECT_EQ(surfaces->PickPoint(2, 2, point, nullptr, 1), -1);
    EXPECT_EQ(point[0], 7);
    view3D->SetScoutMode(3);
    EXPECT_EQ(view3D->GetScoutMode(), 3);

    // Window drags change the volume's transfer functions by four thirds of the drag.
    int w0 = 0, l0 = 0, w1 = 0, l1 = 0;
    view3D->GetVolumeRepresentation()->GetWindowLevel(w0, l0);
    view3D->ChangeWindowLevel(30, -15);
    view3D->GetVolumeRepresentation()->GetWindowLevel(w1, l1);
    EXPECT_EQ(w1, w0 + 40);
    EXPECT_EQ(l1, l0 - 20);
}

TEST_F(ViewDetailsTest, PanoramicWithoutACurveAndAfterRebuilds)
{
    auto *panoramic = new xViewWidgetCPR(&window, 4, volume.get());
    panoramic->setGeometry(0, 0, 800, 400);
    ASSERT_TRUE(ShowAndWait(window));
    TCurveSource single;
    const double point[6] = {10, 10, 10, 10, 10, 10};
    const double up[3] = {0, 0, 1};
    single.SetSimpleSpline(2, point, up); // two equal points: still a curve of two
    TCurveSource none;
    panoramic->SetCurveSource(&none, false);
    EXPECT_FALSE(panoramic->HasImage());
    double out[3] = {1, 1, 1};
    const double q[3] = {5, 5, 5};
    panoramic->WorldToCPR(q, out, nullptr, -1, false);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
    panoramic->UpdateView(true); // shows nothing and must not fail

    TCurveSource arch;
    const double teethZ = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
    std::vector<double> points = phantom.ArchInView(20, teethZ);
    arch.SetSimpleSpline(20, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    ASSERT_TRUE(panoramic->HasImage());
    int dims[3];
    panoramic->GetImageDimensions(dims);
    EXPECT_EQ(panoramic->GetCurrentIndex(), dims[0] / 2);

    // A shorter curve: the current index lies beyond the new width and resets to the middle.
    panoramic->SetPlaneOrigin(panoramic->GetCurveSource()->GetPoints() + 3 * (dims[0] - 2));
    EXPECT_EQ(panoramic->GetCurrentIndex(), dims[0] - 2);
    std::vector<double> half(points.begin(), points.begin() + 30);
    TCurveSource shorter;
    shorter.SetSimpleSpline(10, half.data(), up);
    panoramic->SetCurveSource(&shorter, false);
    int shortDims[3];
    panoramic->GetImageDimensions(shortDims);
    EXPECT_LT(shortDims[0], dims[0]);
    EXPECT_EQ(panoramic->GetCurrentIndex(), shortDims[0] / 2);
    EXPECT_NEAR(panoramic->GetWidthRatio(), double(shortDims[0]) / dims[0], 1e-12);

    // Steps along the curve from the current sample; none past the ends.
    double step[3] = {-1, -1, -1};
    panoramic->GetCurveStep(1, step);
    EXPECT_GT(std::hypot(step[0], step[1], step[2]), 0.5);
    double unchanged[3] = {4, 4, 4};
    panoramic->GetCurveStep(-shortDims[0], unchanged);
    EXPECT_EQ(unchanged[0], 4);

    // An export view samples with the up vectors reversed: its picture is upside down.
    auto *exported = new xViewWidgetCPR(&window, 4, volume.get());
    exported->SetExportView();
    exported->SetCurveSource(&shorter, false);
    const double middleColumn = shortDims[0] / 2;
    const double nearTop[2] = {middleColumn, double(shortDims[1] / 2 + 10)};
    const double nearBottom[2] = {middleColumn, double(shortDims[1] / 2 - 10)};
    EXPECT_EQ(exported->GetPixelValue(nearTop), panoramic->GetPixelValue(nearBottom));
}

} // namespace
