// Outlines of a scene object in the slice and panoramic views: cached cuts, re-cuts only
// when the slice, the curve or the object moved, and the main window's listeners.
#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/objects/vtk/TItemRepresentation.h"
#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volume/TRawData.h"
#include "support/TestSupport.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace view_test;

struct OutlineListener : IxItemRepresentationEvent {
    void OnRepresentationChanged(IxItemRepresentationEvent *, xViewWidgetBase *view, vtkPolyData *geometry,
                                 bool contour) override
    {
        ++slices;
        lastView = view;
        lastGeometry = geometry;
        lastContour = contour;
    }
    void OnRepresentationChangedCPR(IxItemRepresentationEvent *, xViewWidgetBase *view, vtkPolyData *geometry,
                                    bool contour) override
    {
        ++panoramic;
        lastView = view;
        lastGeometry = geometry;
        lastContour = contour;
    }
    int slices = 0;
    int panoramic = 0;
    xViewWidgetBase *lastView = nullptr;
    vtkPolyData *lastGeometry = nullptr;
    bool lastContour = false;
};

class ItemOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        form->ItemRepresentationEventSource().Add(&listener);
        volume = TRawData::Current();
        ASSERT_NE(volume, nullptr);
    }
    void TearDown() override
    {
        if (form)
            form->ItemRepresentationEventSource().Remove(&listener);
        CloseViewer();
    }
    // A sphere of the given radius around a point (view units).
    vtkSmartPointer<vtkPolyData> Sphere(const double centre[3], double radius)
    {
        vtkNew<vtkSphereSource> source;
        source->SetCenter(centre[0], centre[1], centre[2]);
        source->SetRadius(radius);
        source->SetThetaResolution(24);
        source->SetPhiResolution(24);
        source->Update();
        return source->GetOutput();
    }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{64, 64, 48, 0.5, 0.5, 0.5};
    TMainForm *form = nullptr;
    TRawData *volume = nullptr;
    OutlineListener listener;
};

TEST_F(ItemOutlineTest, ScrollingWithinSevenSlicesReusesTheCachedOutlines)
{
    auto view = std::make_unique<xViewWidget2D>(nullptr, 0, volume);
    view->resize(300, 300);
    view->show();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return view->isValid(); }));
    double base[3];
    view->GetOrigin(base);
    vtkSmartPointer<vtkPolyData> sphere = Sphere(base, 12.0);
    vtkNew<vtkTransform> pose, inverse;
    TItemRepresentation outline(view.get(), sphere, pose, inverse);

    auto showSlice = [&](double dz, double dx = 0.0) {
        const double origin[3] = {base[0] + dx, base[1], base[2] + dz};
        view->SetPlaneOrigin(origin);
        outline.OnViewEvent(2);
    };
    outline.OnViewEvent(0);
    EXPECT_EQ(outline.GetCutCount(), 1);
    EXPECT_TRUE(outline.HasContour());
    EXPECT_EQ(listener.slices, 1);
    EXPECT_EQ(listener.lastView, view.get());
    EXPECT_EQ(listener.lastGeometry, sphere.Get());
    EXPECT_TRUE(listener.lastContour);

    for (int i = 1; i < 7; ++i)
        showSlice(i);
    EXPECT_EQ(outline.GetCutCount(), 7);
    // Back over the same seven slices: every outline comes from the cache.
    for (int i = 6; i >= 0; --i)
        showSlice(i);
    EXPECT_EQ(outline.GetCutCount(), 7);
    EXPECT_EQ(listener.slices, 14); // listeners hear every re-draw, cached or not
    // Panning within the plane hits as well.
    showSlice(3, 5.0);
    EXPECT_EQ(outline.GetCutCount(), 7);

    // The eighth distinct slice evicts the oldest (the first slice).
    showSlice(7);
    EXPECT_EQ(outline.GetCutCount(), 8);
    showSlice(1);
    EXPECT_EQ(outline.GetCutCount(), 8);
    showSlice(0);
    EXPECT_EQ(outline.GetCutCount(), 9);

    // A thicker slab is another key.
    view->SetRenderMode(1, 4.0);
    showSlice(0);
    EXPECT_EQ(outline.GetCutCount(), 10);
    view->SetRenderMode(0, 0.0);

    // A slice that misses the object: an empty outline, heard without contour.
    showSlice(40);
    EXPECT_FALSE(outline.HasContour());
    EXPECT_FALSE(listener.lastContour);

    // A moved object empties the cache: the next re-draw cuts even on a cached slice.
    const int cuts = outline.GetCutCount();
    pose->Translate(0.5, 0, 0);
    inverse->Translate(-0.5, 0, 0);
    showSlice(5);
    EXPECT_EQ(outline.GetCutCount(), cuts); // the cache does not know the pose...
    outline.Recompute();                    // ...the owner clears it after a move
    EXPECT_EQ(outline.GetCutCount(), cuts + 1);

    outline.OnViewEvent(3);
    const int heard = listener.slices;
    outline.Recompute();
    EXPECT_EQ(listener.slices, heard); // no view: nothing drawn, nothing heard
}

TEST_F(ItemOutlineTest, PanoramicOutlinesAreRecutOnlyWhenTheCurveOrTheObjectMoved)
{
    auto panoramic = std::make_unique<xViewWidgetCPR>(nullptr, 4, volume);
    panoramic->resize(600, 300);
    panoramic->show();
    ASSERT_TRUE(praxolite::test::WaitFor([&] { return panoramic->isValid(); }));
    const double teethZ = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
    std::vector<double> points = phantom.ArchInView(40, teethZ);
    const double up[3] = {0, 0, 1};
    TCurveSource arch;
    arch.SetSimpleSpline(40, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    ASSERT_TRUE(panoramic->HasImage());

    const double *middle = &points[3 * 20];
    vtkSmartPointer<vtkPolyData> sphere = Sphere(middle, 4.0);
    vtkNew<vtkTransform> pose, inverse;
    TItemRepresentation outline(panoramic.get(), sphere, pose, inverse);
    outline.OnViewEvent(0);
    EXPECT_EQ(outline.GetCutCount(), 1);
    EXPECT_TRUE(outline.HasContour());
    EXPECT_EQ(listener.panoramic, 1);
    EXPECT_EQ(listener.slices, 0);
    EXPECT_TRUE(listener.lastContour);

    // Neither the curve nor the object moved: no re-cut, but every re-draw is heard.
    outline.OnViewEvent(2);
    outline.OnViewEvent(2);
    EXPECT_EQ(outline.GetCutCount(), 1);
    EXPECT_EQ(listener.panoramic, 3);

    // The object moved (the owner's pose change).
    pose->Translate(0, 0, 1.0);
    inverse->Translate(0, 0, -1.0);
    outline.Recompute();
    EXPECT_EQ(outline.GetCutCount(), 2);
    outline.OnViewEvent(2);
    EXPECT_EQ(outline.GetCutCount(), 2);

    // The curve moved.
    for (std::size_t i = 1; i < points.size(); i += 3)
        points[i] += 1.0;
    arch.SetSimpleSpline(40, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    outline.OnViewEvent(2);
    EXPECT_EQ(outline.GetCutCount(), 3);
    EXPECT_TRUE(outline.HasContour());
    outline.OnViewEvent(3);
}

} // namespace
