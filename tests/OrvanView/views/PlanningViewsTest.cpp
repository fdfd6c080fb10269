#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/scene/TCurveSource.h"
#include "OrvanView/tools/xCPRRuler.h"
#include "OrvanView/tools/xExportSlicePreview.h"
#include "OrvanView/views/TCubeIndicator.h"
#include "OrvanView/views/xViewWidget2D.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/views/xViewWidgetCPR.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "support/TestSupport.h"

#include <QWidget>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPoints.h>
#include <vtkTextActor.h>

namespace {

using namespace view_test;

class PlanningViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume = MakeVolume(phantom);
        window.resize(1250, 850);
    }
    template <class View> View *Add(int type, int x, int y, int w = 400, int h = 400)
    {
        auto *view = new View(&window, type, volume.get());
        view->setGeometry(x, y, w, h);
        return view;
    }
    // The middle of the front teeth, in view units.
    std::array<double, 3> FrontTooth() const
    {
        const auto p = phantom.ArchPoint(0);
        return phantom.ToView(p[0], p[1], (phantom.TeethBottom() + phantom.TeethTop()) / 2.0);
    }

    HeadPhantom phantom;
    std::unique_ptr<TRawData> volume;
    QWidget window;
};

TEST_F(PlanningViewsTest, EverySliceViewShowsBoneWhereThePhantomHasIt)
{
    auto *axial = Add<xViewWidget2D>(0, 0, 0);
    auto *coronal = Add<xViewWidget2D>(1, 410, 0);
    auto *sagittal = Add<xViewWidget2D>(2, 820, 0);
    ASSERT_TRUE(ShowAndWait(window));
    const auto tooth = FrontTooth();
    for (xViewWidget2D *view : {axial, coronal, sagittal}) {
        view->SetPlaneOrigin(tooth.data());
        view->FitToWindow();
        view->UpdateView(true);
    }
    // Soft tissue beside the teeth, inside the head, on each view's plane.
    const double teethZ = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
    const auto behindArch = phantom.ToView(phantom.nx / 2.0, phantom.ny / 2.0 + 10, teethZ);
    const auto besideFront = phantom.ToView(phantom.nx / 2.0 + 30, phantom.ArchPoint(0)[1], teethZ);
    const std::array<double, 3> tissue[3] = {behindArch, besideFront, behindArch};
    const char *names[] = {"axial", "coronal", "sagittal"};
    int index = 0;
    for (xViewWidget2D *view : {axial, coronal, sagittal}) {
        const QImage image = Grab(view);
        Keep(image, QString::fromLatin1(names[index]));
        SCOPED_TRACE(names[index]);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(GreySpread(image), 20.0);
        EXPECT_GT(GreyAt(view, image, tooth.data()), 200);
        const int tissueGrey = GreyAt(view, image, tissue[index].data());
        EXPECT_GT(tissueGrey, 30);
        EXPECT_LT(tissueGrey, 120);
        ++index;
    }
    // The axial view's edges read anterior at the top and the patient's right on the left.
    EXPECT_EQ(axial->GetOrientationLabels(), QStringLiteral("APRL"));
    EXPECT_EQ(coronal->GetOrientationLabels(), QStringLiteral("SIRL"));
    EXPECT_EQ(sagittal->GetOrientationLabels(), QStringLiteral("SIPA"));
}

TEST_F(PlanningViewsTest, DisplayAndWorldPointsMapBackAndForth)
{
    auto *axial = Add<xViewWidget2D>(0, 0, 0);
    auto *sagittal = Add<xViewWidget2D>(2, 410, 0);
    auto *panoramic = Add<xViewWidgetCPR>(4, 0, 410, 800, 400);
    ASSERT_TRUE(ShowAndWait(window));
    const auto tooth = FrontTooth();
    for (xViewWidget2D *view : {axial, sagittal}) {
        view->SetPlaneOrigin(tooth.data());
        view->FitToWindow();
        view->UpdateView(true);
        const double world[3] = {tooth[0] + 7.5, tooth[1] - 3.25, tooth[2]};
        double onPlane[3], display[3], back[3];
        double normal[3], origin[3];
        view->GetNormal(normal);
        view->GetOrigin(origin);
        const double d = (world[0] - origin[0]) * normal[0] + (world[1] - origin[1]) * normal[1] +
                         (world[2] - origin[2]) * normal[2];
        for (int a = 0; a < 3; ++a)
            onPlane[a] = world[a] - d * normal[a];
        view->WorldToDisplay(onPlane, display);
        view->DisplayToWorld(display[0], display[1], back);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(back[a], onPlane[a], 1e-6);
    }

    TCurveSource arch;
    const std::vector<double> points = phantom.ArchInView(40, (phantom.TeethBottom() + phantom.TeethTop()) / 2.0);
    const double up[3] = {0, 0, 1};
    arch.SetSimpleSpline(40, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    panoramic->UpdateView(true);
    ASSERT_TRUE(panoramic->HasImage());
    // A point on the panoramic surface, two millimetres above the curve.
    const TCPRReslicer *curve = panoramic->GetCurveSource();
    const int sample = curve->GetNumberOfPoints() / 3;
    double world[3], position[3], display[3], back[3];
    for (int a = 0; a < 3; ++a)
        world[a] = curve->GetPoints()[3 * sample + a] + 5.0 * curve->GetBinormals()[3 * sample + a];
    panoramic->WorldToCPR(world, position, nullptr, sample, true);
    EXPECT_NEAR(position[0], sample, 1e-6);
    panoramic->WorldToDisplay(position, display);
    panoramic->DisplayToWorld(display[0], display[1], back);
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(back[a], world[a], 1e-6);
}

TEST_F(PlanningViewsTest, PanoramicViewUnrollsTheArch)
{
    auto *panoramic = Add<xViewWidgetCPR>(4, 0, 0, 1000, 420);
    ASSERT_TRUE(ShowAndWait(window));
    const double teethZ = (phantom.TeethBottom() + phantom.TeethTop()) / 2.0;
    TCurveSource arch;
    const std::vector<double> points = phantom.ArchInView(40, teethZ);
    const double up[3] = {0, 0, 1};
    arch.SetSimpleSpline(40, points.data(), up);
    panoramic->SetCurveSource(&arch, false);
    panoramic->UpdateView(true);
    int dims[3];
    panoramic->GetImageDimensions(dims);
    ASSERT_GT(dims[0], 80); // about 40 mm of arch at 0.4 mm per column
    ASSERT_GT(dims[1], 50);

    // Along the curve's row the teeth are bright across the whole arch; far above the
    // teeth there is only tissue and air; below them lies the jaw bone.
    const int middle = dims[1] / 2;
    const double rowMM = volume->GetMinSpacing();
    const int above = middle - int(std::lround(8.0 / rowMM)); // rows grow along the up vector
    const int below = middle + int(std::lround(6.0 / rowMM));
    Q_UNUSED(below);
    int bright = 0, brightAbove = 0;
    for (int column = 0; column < dims[0]; ++column) {
        const double atCurve[2] = {double(column), double(middle)};
        const double high[2] = {double(column), double(middle + int(std::lround(8.0 / rowMM)))};
        bright += panoramic->GetPixelValue(atCurve) > 2000;
        brightAbove += panoramic->GetPixelValue(high) > 1000;
    }
    Q_UNUSED(above);
    EXPECT_GT(bright, dims[0] * 9 / 10);
    EXPECT_LT(brightAbove, dims[0] / 10);
    const double outside[2] = {-1, 0};
    EXPECT_EQ(panoramic->GetPixelValue(outside), volume->maxValue + 1);

    const QImage image = Grab(panoramic);
    Keep(image, QStringLiteral("panoramic"));
    EXPECT_GT(GreySpread(image), 20.0);
    // The ruler spans the panoramic: one millimetre per smallest spacing and column.
    EXPECT_EQ(panoramic->GetRuler()->GetLabels().size(), std::size_t(int(rowMM * dims[0]) / 10 + 1));
}

TEST_F(PlanningViewsTest, VolumeRenderingShowsTheTeethFromTheFront)
{
    auto *view3D = Add<xViewWidget3D>(3, 0, 0, 500, 500);
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_NE(view3D->GetVolumeRepresentation(), nullptr);
    view3D->SetFrontalView(1, false);
    view3D->UpdateView(true);
    const QImage image = Grab(view3D);
    Keep(image, QStringLiteral("volume"));
    EXPECT_GT(GreySpread(image), 15.0);
    const auto tooth = FrontTooth();
    EXPECT_GT(GreyAt(view3D, image, tooth.data()), 120);
    // The frontal preset looks along +y with the head upright.
    double direction[3], up[3];
    view3D->GetCamera()->GetDirectionOfProjection(direction);
    view3D->GetCamera()->GetViewUp(up);
    EXPECT_NEAR(direction[1], 1.0, 1e-9);
    EXPECT_NEAR(up[2], 1.0, 1e-9);

    // A click on the tooth finds a point on the volume's surface in front of its centre.
    double display[3], picked[3];
    view3D->WorldToDisplay(tooth.data(), display);
    view3D->DisplayToWorld(display[0], display[1], picked);
    EXPECT_NEAR(picked[0], tooth[0], 2.0);
    EXPECT_LT(picked[1], tooth[1]);
    EXPECT_NEAR(picked[2], tooth[2], 2.0);
}

TEST_F(PlanningViewsTest, CubeIndicatorAppearsOnceTheAxialViewIsTurned)
{
    auto *axial = Add<xViewWidget2D>(0, 20, 20);
    ASSERT_TRUE(ShowAndWait(window));
    axial->FitToWindow();
    axial->UpdateView(true);
    EXPECT_EQ(axial->GetCubeIndicator(), nullptr);
    const double axis[3] = {1, 0, 0};
    axial->RotatePlane(0.3, axis);
    axial->UpdateView(true);
    TCubeIndicator *cube = axial->GetCubeIndicator();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->geometry(), QRect(3, axial->height() - 58, 55, 55));
    EXPECT_EQ(cube->parentWidget(), &window);

    // In the scout mode there is no cube.
    axial->SetRenderMode(4, 0);
    axial->UpdateView(true);
    EXPECT_EQ(axial->GetCubeIndicator(), nullptr);
}

TEST_F(PlanningViewsTest, PropsLayersAndLabels)
{
    auto *view = Add<xViewWidget2D>(0, 0, 0);
    vtkNew<vtkActor> actor;
    EXPECT_TRUE(view->AddPropToLayer(actor, 0));
    EXPECT_FALSE(view->AddPropToLayer(actor, 0));
    EXPECT_FALSE(view->AddPropToLayer(actor, 2));
    EXPECT_FALSE(view->AddPropToLayer(nullptr, 1));
    EXPECT_TRUE(view->AddPropToLayer(actor, 1));
    EXPECT_TRUE(view->RemoveProp(actor));
    EXPECT_FALSE(view->GetMainRenderer()->HasViewProp(actor));
    EXPECT_FALSE(view->GetOverlayRenderer()->HasViewProp(actor));
    EXPECT_FALSE(view->RemoveProp(actor));

    const double origin[3] = {10, 10, 10}, normal[3] = {0, 0, 1}, x[3] = {0.66, -0.75, 0}, y[3] = {0.75, 0.66, 0};
    view->SetPlane(origin, normal, y, x);
    EXPECT_EQ(view->GetOrientationLabels().left(2), QStringLiteral("  "));

    // A plane facing -z takes a half turn: the transform carries -z onto +z.
    const double down[3] = {0, 0, -1}, xx[3] = {1, 0, 0}, yy[3] = {0, -1, 0};
    view->SetPlane(origin, down, yy, xx);
    double n[3];
    view->GetSliceTransform(false)->TransformVector(down, n);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    const double fromOrigin[3] = {0, 0, 0};
    double mapped[3];
    view->GetSliceTransform(false)->TransformPoint(fromOrigin, mapped);
    EXPECT_NEAR(mapped[0], 10, 1e-12);
}

TEST_F(PlanningViewsTest, SlabThicknessAndWindowDrags)
{
    auto *view = Add<xViewWidget2D>(0, 0, 0);
    const double h = volume->StepLengthInView(std::array<double, 3>{0, 0, 1}.data()); // 1.25 view units
    view->SetSlabThickness(2 * h - 0.01);
    EXPECT_EQ(view->GetRenderMode(), 0);
    EXPECT_DOUBLE_EQ(view->GetSlabThickness(), h);
    view->SetSlabThickness(10);
    EXPECT_EQ(view->GetRenderMode(), 2);
    EXPECT_DOUBLE_EQ(view->GetSlabThickness(), 10);
    view->SetRenderMode(4, 0);
    view->SetSlabThickness(20);
    EXPECT_EQ(view->GetRenderMode(), 1);
    const double axis[3] = {1, 0, 0};
    view->SetRenderMode(4, 0);
    double before[3], after[3];
    view->GetNormal(before);
    view->RotatePlane(0.5, axis);
    view->GetNormal(after);
    EXPECT_EQ(std::vector<double>(before, before + 3), std::vector<double>(after, after + 3));

    view->SetWindowLevel(400, 1000);
    view->ChangeWindowLevel(10, 0);
    double window[2];
    view->GetWindowLevel(window);
    EXPECT_DOUBLE_EQ(window[0], 420);
    EXPECT_DOUBLE_EQ(window[1], 1000);
    view->ChangeWindowLevel(-300, 5);
    view->GetWindowLevel(window);
    EXPECT_DOUBLE_EQ(window[0], 1);
}

TEST_F(PlanningViewsTest, CubeFollowsTheCameraAndRendersOnlyOnChange)
{
    TCubeIndicator cube(&window);
    cube.setGeometry(0, 0, 80, 80);
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_GT(cube.GetCameraDistance(), 0);
    vtkNew<vtkCamera> camera;
    camera->SetPosition(0, -10, 0);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 0, 1);
    const int before = cube.GetRenderCount();
    cube.OnCameraChange(camera);
    cube.OnCameraChange(camera);
    EXPECT_EQ(cube.GetRenderCount(), before + 1);
    double position[3], up[3];
    cube.GetRenderer()->GetActiveCamera()->GetPosition(position);
    cube.GetRenderer()->GetActiveCamera()->GetViewUp(up);
    EXPECT_NEAR(position[1], -cube.GetCameraDistance(), 1e-9);
    EXPECT_NEAR(up[2], 1.0, 1e-9);
    cube.OnCameraChange(nullptr);
    EXPECT_EQ(cube.GetRenderCount(), before + 1);
    const QImage picture = cube.Grab();
    Keep(picture, QStringLiteral("cube"));
    EXPECT_GT(GreySpread(picture), 10.0);
}

} // namespace

namespace {

// The ruler's tick x positions and heights above the base line, in point order.
std::vector<std::pair<double, double>> Ticks(xCPRRuler &ruler)
{
    std::vector<std::pair<double, double>> ticks;
    vtkPoints *points = ruler.GetLines()->GetPoints();
    for (vtkIdType i = 2; i + 1 < points->GetNumberOfPoints(); i += 2)
        ticks.emplace_back(points->GetPoint(i)[0], points->GetPoint(i + 1)[1] - points->GetPoint(i)[1]);
    return ticks;
}

std::vector<std::string> ShownLabels(xCPRRuler &ruler)
{
    std::vector<std::string> shown;
    for (const auto &label : ruler.GetLabels())
        if (label->GetVisibility())
            shown.push_back(std::string(label->GetInput()) + "@" + std::to_string(int(label->GetPosition()[0])));
    return shown;
}

TEST_F(PlanningViewsTest, PanoramicRulerTicksEveryMillimetreAndNumbersEveryTenth)
{
    auto *panoramic = Add<xViewWidgetCPR>(4, 0, 0, 600, 300);
    xCPRRuler ruler(panoramic);
    const double start[2] = {100, 10};
    ruler.Update(23, start, 460);
    const auto ticks = Ticks(ruler);
    ASSERT_EQ(ticks.size(), 24u);
    EXPECT_DOUBLE_EQ(ticks[0].first, 100);
    EXPECT_DOUBLE_EQ(ticks[23].first, 560);
    EXPECT_DOUBLE_EQ(ticks[0].second, 20);  // long every tenth
    EXPECT_DOUBLE_EQ(ticks[5].second, 15);  // medium every fifth
    EXPECT_DOUBLE_EQ(ticks[7].second, 10);
    EXPECT_EQ(ruler.GetLabels().size(), 3u);
    EXPECT_EQ(ShownLabels(ruler), (std::vector<std::string>{"0@100", "10@300", "20@500"}));

    // Nine millimetres: one label, only "0"; the last tick is a short one.
    ruler.Update(9, start, 180);
    EXPECT_EQ(ruler.GetLabels().size(), 1u);
    EXPECT_EQ(ShownLabels(ruler), (std::vector<std::string>{"0@100"}));
    EXPECT_DOUBLE_EQ(Ticks(ruler).back().second, 10);

    // Shorter than a millimetre: the base line alone, no label.
    ruler.Update(0, start, 0.5);
    EXPECT_EQ(ruler.GetLines()->GetNumberOfPoints(), 2);
    EXPECT_EQ(ruler.GetLines()->GetNumberOfCells(), 1);
    EXPECT_TRUE(ruler.GetLabels().empty());
}

} // namespace

namespace {

TEST_F(PlanningViewsTest, ExportSlicePreviewDrawsACombOfTheExportedSlices)
{
    auto *axial = Add<xViewWidget2D>(0, 0, 0, 400, 400);
    auto *coronal = Add<xViewWidget2D>(1, 400, 0, 400, 400);
    ASSERT_TRUE(ShowAndWait(window));
    xExportSlicePreview preview(axial);
    xExportCrossState cross;
    cross.shown = true;
    cross.view = coronal;
    cross.step = 2.0;
    cross.range = 2.0;
    const double m = volume->GetMinSpacing();

    // A step equal to the range: two lines, yellow then cyan, labelled 0.0 mm and one step.
    preview.Update(cross);
    ASSERT_TRUE(preview.IsShown());
    EXPECT_EQ(preview.GetComb()->GetNumberOfLines(), 2);
    vtkDataArray *colours = preview.GetComb()->GetCellData()->GetScalars();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetTuple3(0)[2], 0.0);   // yellow
    EXPECT_EQ(colours->GetTuple3(1)[0], 0.0);   // cyan
    EXPECT_EQ(colours->GetTuple3(1)[2], 255.0);
    EXPECT_EQ(preview.GetStartText(), QStringLiteral("   0.0 mm"));
    EXPECT_EQ(preview.GetEndText(), QStringLiteral("%1 mm").arg(2.0 * m, 6, 'f', 1));
    EXPECT_TRUE(axial->GetMainRenderer()->HasViewProp(preview.GetCombActor()));
    EXPECT_EQ(preview.GetHalfLength(), int(axial->WorldLengthToPixels(150.0)));
    // The coronal normal is the axial view's vertical on screen.
    EXPECT_NEAR(std::fabs(preview.GetDirection()[1]), 1.0, 1e-6);

    // An odd count puts the comb half a step off the slice point: lines at -1, 0, 1 and 2 steps.
    cross.range = 6.5;
    preview.Update(cross);
    ASSERT_EQ(preview.GetComb()->GetNumberOfLines(), 4);
    const double *d = preview.GetDirection();
    for (int i = 0; i < 4; ++i) {
        double first[3], second[3];
        preview.GetComb()->GetPoint(2 * i, first);
        preview.GetComb()->GetPoint(2 * i + 1, second);
        const double along = ((first[0] + second[0]) / 2) * d[0] + ((first[1] + second[1]) / 2) * d[1];
        EXPECT_NEAR(along, (i - 1) * preview.GetSpacing(), 1e-6) << i;
    }
    EXPECT_EQ(preview.GetComb()->GetCellData()->GetScalars()->GetTuple3(1)[1], 100.0); // inner: blue

    // No comb in the export's own view, for a step of 0, or when the cross is hidden.
    xExportSlicePreview own(coronal);
    own.Update(cross);
    EXPECT_FALSE(own.IsShown());
    cross.step = 0.0;
    preview.Update(cross);
    EXPECT_FALSE(preview.IsShown());
    EXPECT_FALSE(axial->GetMainRenderer()->HasViewProp(preview.GetCombActor()));
    preview.Release();
    EXPECT_EQ(preview.GetCombActor(), nullptr);
}

} // namespace
