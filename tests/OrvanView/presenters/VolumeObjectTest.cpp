#include "HeadPhantom.h"
#include "ViewTestSupport.h"

#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/TLayoutManager.h"
#include "OrvanView/TMainForm.h"
#include "OrvanView/ViewerEntryPoints.h"
#include "OrvanView/views/xViewWidget3D.h"
#include "OrvanView/volume/TRawData.h"
#include "OrvanView/volumerender/T3DEngine.h"
#include "OrvanView/volumerender/xVolumeVTK.h"
#include "OrvanView/volumerender/xvtkOutputWindow.h"
#include "support/TestSupport.h"

#include <QTimer>

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace view_test;

class VolumeObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = view_test::OpenViewer(phantom);
        ASSERT_NE(form, nullptr);
        view = qobject_cast<xViewWidget3D *>(form->layoutManager()->GetViewWidget(3));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(praxolite::test::WaitFor([&] { return view->isValid(); }));
        volume = view->GetVolumeRepresentation();
        ASSERT_NE(volume, nullptr);
        engine = T3DEngine::Instance();
        ASSERT_NE(engine, nullptr);
        view->SetFrontalView(1, false);
    }
    void TearDown() override { view_test::CloseViewer(); }
    void UseProcessor(bool processor)
    {
        engine->SetGPUSetting(processor ? 0 : 1);
        volume->RecreateVolumeMapper(0);
    }
    // Pixels where the volume changes the picture of the empty view.
    std::vector<bool> Footprint()
    {
        volume->SetVisible(0);
        volume->RenderHighQuality();
        const QImage empty = Grab(view);
        volume->SetVisible(1);
        volume->RenderHighQuality();
        const QImage image = Grab(view);
        std::vector<bool> mask(std::size_t(image.width() * image.height()));
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask[std::size_t(y * image.width() + x)] =
                    std::abs(qGray(image.pixel(x, y)) - qGray(empty.pixel(x, y))) > 24;
        return mask;
    }
    static double Overlap(const std::vector<bool> &a, const std::vector<bool> &b)
    {
        std::size_t both = 0, either = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            both += a[i] && b[i];
            either += a[i] || b[i];
        }
        return either ? double(both) / double(either) : 1.0;
    }
    static std::size_t Count(const std::vector<bool> &mask) { return std::size_t(std::count(mask.begin(), mask.end(), true)); }

    ModalBoxRecorder recorder;
    HeadPhantom phantom{64, 64, 40, 0.4, 0.4, 0.5};
    TMainForm *form = nullptr;
    xViewWidget3D *view = nullptr;
    xVolumeVTK *volume = nullptr;
    T3DEngine *engine = nullptr;
};

TEST_F(VolumeObjectTest, WindowLevelDomainAndMip)
{
    const std::vector<xTransferPoint> points = {
        {0, 0, 0, 0, 0}, {100, 0.2, 1, 0, 0}, {300, 0.6, 0, 1, 0}, {1000, 1, 1, 1, 1}};
    volume->SetTransferFunctionPoints(points);
    int window = 0, level = 0;
    volume->GetWindowLevel(window, level);
    EXPECT_EQ(window, 200);
    EXPECT_EQ(level, 200);
    volume->SetWindowLevel(400, 200);
    const std::vector<xTransferPoint> &moved = volume->GetTransferFunctionPoints();
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[0].intensity, 0);
    EXPECT_EQ(moved[1].intensity, 0);
    EXPECT_EQ(moved[2].intensity, 400);
    EXPECT_EQ(moved[3].intensity, 1000);
    EXPECT_EQ(moved[2].green, 1);
    volume->SetWindowLevel(0, 50); // no window: nothing changes
    EXPECT_EQ(volume->GetTransferFunctionPoints()[2].intensity, 400);

    // Values beyond the domain get outer points with the end points' look.
    vtkVolumeProperty *property = volume->GetVolumeActor()->GetProperty();
    TRawData *raw = TRawData::Current();
    const int oldMin = raw->minValue, oldMax = raw->maxValue;
    raw->minValue = -2000;
    raw->maxValue = 4000;
    volume->SetTransferFunctionPoints(points);
    EXPECT_EQ(property->GetRGBTransferFunction(0)->GetSize(), 6);
    double range[2];
    property->GetScalarOpacity(0)->GetRange(range);
    EXPECT_EQ(range[0], -2000);
    EXPECT_EQ(range[1], 4001);
    raw->minValue = -1000;
    raw->maxValue = 3000;
    volume->SetTransferFunctionPoints(points);
    EXPECT_EQ(property->GetRGBTransferFunction(0)->GetSize(), 4);

    // Maximum intensity: opaque over the whole range; the points come back without it.
    volume->SetMip(1);
    volume->SetTransferFunctionPoints(points);
    EXPECT_EQ(property->GetScalarOpacity(0)->GetSize(), 2);
    EXPECT_EQ(property->GetScalarOpacity(0)->GetValue(-500), 1.0);
    volume->SetMip(0);
    volume->SetTransferFunctionPoints(volume->GetTransferFunctionPoints());
    EXPECT_EQ(property->GetScalarOpacity(0)->GetSize(), 4);
    EXPECT_EQ(property->GetScalarOpacity(0)->GetValue(0), 0.0);
    raw->minValue = oldMin;
    raw->maxValue = oldMax;

    // One point is not a window.
    volume->SetTransferFunctionPoints({{10, 1, 1, 1, 1}});
    volume->SetWindowLevel(100, 100);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid volume options")));
}

TEST_F(VolumeObjectTest, ShadingBoxAndSlab)
{
    vtkVolumeProperty *property = volume->GetVolumeActor()->GetProperty();
    const double presets[4][4] = {{0, 0, 0, 0}, {0, 1, 0.3, 10}, {0, 1, 0, 0}, {0, 1, 0.5, 100}};
    for (int mode = 1; mode <= 3; ++mode) {
        volume->SetShading(mode);
        EXPECT_TRUE(property->GetShade(0)) << mode;
        EXPECT_EQ(property->GetDiffuse(0), presets[mode][1]) << mode;
        EXPECT_EQ(property->GetSpecular(0), presets[mode][2]) << mode;
        EXPECT_EQ(property->GetSpecularPower(0), presets[mode][3]) << mode;
    }
    volume->SetShading(0);
    EXPECT_FALSE(property->GetShade(0));

    double iso[3];
    TRawData::Current()->GetIsotropicDimensions(iso);
    EXPECT_FALSE(volume->IsClippingBoxReduced());
    const double low[3] = {5, 5, 5}, high[3] = {2, iso[1], iso[2]};
    volume->SetClippingBox(1, low, high); // a max corner below the min one moves the min along
    double a[3], b[3];
    volume->GetClippingBox(a, b);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(b[0], 2);
    EXPECT_TRUE(volume->IsClippingBoxReduced());
    volume->ResetClippingBox();
    EXPECT_FALSE(volume->IsClippingBoxReduced());

    const double centre[3] = {10, 10, 10}, normal[3] = {0, 1, 0}, up[3] = {0, 0, 1};
    volume->SetThinSlab(1, centre, normal, up, 20.0);
    double n[3], far[3], nearOrigin[3];
    volume->GetThinSlabPlanes(n, far, nearOrigin);
    EXPECT_NEAR(far[1] - nearOrigin[1], 40.0, 1e-9);
    volume->SetThinSlab(0);
    EXPECT_FALSE(volume->IsThinSlabOn());
    volume->SetThinSlab(1, centre, normal, up, -1);
    volume->GetThinSlabPlanes(n, far, nearOrigin);
    EXPECT_NEAR(far[1] - nearOrigin[1], 40.0, 1e-9); // the thickness stays
    volume->SetThinSlab(0);
}

TEST_F(VolumeObjectTest, BothMappersRenderTheSameLook)
{
    struct Look {
        const char *name;
        std::function<void()> apply, undo;
        double overlap = 0.8; // the two ray casters light shaded samples a little differently
    };
    double iso[3];
    TRawData::Current()->GetIsotropicDimensions(iso);
    const double low[3] = {0, 0, 0}, high[3] = {iso[0] / 2, iso[1], iso[2]};
    const Look looks[] = {
        {"plain", [] {}, [] {}},
        {"mip",
         [&] {
             volume->SetMip(1);
             volume->SetTransferFunctionPoints(volume->GetTransferFunctionPoints());
         },
         [&] {
             volume->SetMip(0);
             volume->SetTransferFunctionPoints(volume->GetTransferFunctionPoints());
         }},
        {"shading", [&] { volume->SetShading(1); }, [&] { volume->SetShading(0); }, 0.65},
        {"window", [&] { volume->SetWindowLevel(300, 1400); }, [&] { volume->LoadDefaultTemplate(QString()); }},
        {"box", [&] { volume->SetClippingBox(1, low, high); }, [&] { volume->SetClippingBox(0); }},
    };
    std::size_t plain = 0;
    for (const Look &look : looks) {
        look.apply();
        UseProcessor(false);
        ASSERT_TRUE(volume->UsesGPUMapper()) << look.name;
        const std::vector<bool> gpu = Footprint();
        UseProcessor(true);
        ASSERT_FALSE(volume->UsesGPUMapper()) << look.name;
        EXPECT_EQ(volume->GetMapper(), engine->PeekCPUMapper());
        const std::vector<bool> cpu = Footprint();
        EXPECT_GT(Count(gpu), 100u) << look.name;
        EXPECT_GT(Overlap(gpu, cpu), look.overlap) << look.name;
        if (std::string(look.name) == "plain")
            plain = Count(cpu);
        if (std::string(look.name) == "box")
            EXPECT_LT(Count(cpu), plain * 3 / 4);
        look.undo();
    }
    UseProcessor(false);
}

TEST_F(VolumeObjectTest, AGPUFailureSwitchesTheProcessToTheProcessor)
{
    ASSERT_TRUE(volume->UsesGPUMapper());
    // An error reported while the GPU mapper is being proven marks it failed.
    engine->SetGPUFailure(-1);
    xvtkOutputWindow::SetErrorMode(1);
    vtkOutputWindow::GetInstance()->DisplayErrorText("simulated driver failure");
    xvtkOutputWindow::SetErrorMode(0);
    volume->RenderHighQuality();
    EXPECT_FALSE(volume->UsesGPUMapper());
    EXPECT_EQ(volume->GetGPUMapper(), nullptr);
    EXPECT_EQ(engine->GetGPUSetting(), 0);
    EXPECT_EQ(volume->GetMapper(), engine->PeekCPUMapper());
    const QImage image = Grab(view);
    EXPECT_GT(GreySpread(image), 8.0); // still drawn
    volume->RecreateVolumeMapper(1);  // the processor path stays for the run
    EXPECT_FALSE(volume->UsesGPUMapper());
}

TEST_F(VolumeObjectTest, MeshesShowThroughBelowVolumeOpacityOne)
{
    ASSERT_TRUE(volume->UsesGPUMapper());
    double iso[3];
    TRawData::Current()->GetIsotropicDimensions(iso);
    vtkNew<vtkSphereSource> sphere;
    sphere->SetCenter(iso[0] / 2, iso[1] / 2, iso[2] / 2);
    sphere->SetRadius(iso[0] / 6);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(1, 0, 0);
    actor->GetProperty()->SetAmbient(1);
    actor->GetProperty()->SetDiffuse(0);
    view->GetMainRenderer()->AddActor(actor);
    // An opaque look, so that the sphere lies inside the volume's colour.
    volume->SetTransferFunctionPoints({{-1100, 0.9, 0.2, 0.9, 0.2}, {3100, 0.9, 0.2, 0.9, 0.2}});
    auto redness = [&] {
        volume->RenderHighQuality();
        const QImage image = Grab(view);
        const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
        return qRed(pixel) - qGreen(pixel);
    };
    const int covered = redness();
    volume->SetVolumeOpacity(0.3f);
    const int through = redness();
    EXPECT_GT(through, covered + 40);
    volume->SetVolumeOpacity(1.0f);
    view->GetMainRenderer()->RemoveActor(actor);
}

} // namespace
