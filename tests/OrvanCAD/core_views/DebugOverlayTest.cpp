#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/core/xDocumentState.h"
#include "OrvanCAD/core/xFrameWidget.h"
#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xViewLayout.h"
#include "OrvanCAD/core/xViewWidget.h"
#include "OrvanCAD/curves/xDebugLabels.h"
#include "OrvanCAD/mesh/xAuxiliaryMeshLabel.h"
#include "OrvanCAD/mesh/xPolyData.h"

#include "support/TestSupport.h"
#include "support/TriangleMeshes.h"

#include <QImage>
#include <QWidget>
#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Debug overlays through the document's list and the views' update pass, as an
// algorithm draws them while it runs.
class DebugOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), nullptr);
        *xDocumentState::Instance() = std::make_unique<xDocumentState>();
        *xInputMode::Instance() = std::make_unique<xInputMode>();
        parent.resize(1400, 1000);
        parent.show();
        *xViewLayout::Instance() = std::make_unique<xViewLayout>(0, &parent);
        xViewLayout::Get()->SetArea(0, 0, 800, 600, true);
        xViewLayout::Get()->SetLayoutType(6, false, nullptr);
    }
    void TearDown() override
    {
        document.reset();
        xViewLayout::Instance()->reset();
        xInputMode::Instance()->reset();
        xDocumentState::Instance()->reset();
    }
    static xViewWidget *View(int kind) { return xViewLayout::Get()->FindView(kind)->GetView(); }
    static bool Shows(int kind, bool overlay, vtkActor *actor)
    {
        return View(kind)->GetRenderer(overlay)->HasViewProp(actor) != 0;
    }

    std::unique_ptr<xDocument> document;
    QWidget parent;
};

TEST_F(DebugOverlayTest, PointsAndLinesShowInTheMainViewUntilTheDocumentClears)
{
    ASSERT_TRUE(praxolite::test::WaitFor([] { return View(0)->isVisible() && View(1)->isVisible(); }));
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(1, 0, 0);
    const float red[4] = {1, 0, 0, 0.5f}, start[3] = {0, 0, 0}, up[3] = {0, 0, 1};
    xPolyData::AddDebugPoints(points, red, 0.2f);
    xPolyData::AddDebugPoints(points, red, 0.2f); // a second, independent overlay
    xPolyData::AddDebugLine(start, up, red, 10.0f);
    ASSERT_EQ(document->DebugObjects.size(), 3u);
    points->SetPoint(0, 5, 5, 5); // the overlays hold copies
    auto *first = dynamic_cast<xPointsLabel *>(document->DebugObjects[0].get());
    auto *second = dynamic_cast<xPointsLabel *>(document->DebugObjects[1].get());
    auto *line = dynamic_cast<xLineLabel *>(document->DebugObjects[2].get());
    ASSERT_TRUE(first && second && line);
    EXPECT_NE(first->GetActor(), second->GetActor());
    EXPECT_EQ(first->GetMesh()->GetPoint(0)[0], 0.0);
    EXPECT_FLOAT_EQ(static_cast<float>(first->GetActor()->GetProperty()->GetOpacity()), 0.5f);
    EXPECT_FALSE(Shows(0, false, first->GetActor())); // shown on the next update only

    xPolyData::RefreshViews();
    EXPECT_TRUE(Shows(0, false, first->GetActor()));
    EXPECT_TRUE(Shows(0, false, second->GetActor()));
    EXPECT_TRUE(Shows(0, true, line->GetActor()));
    EXPECT_FALSE(Shows(1, false, first->GetActor())); // view number 0 only
    EXPECT_FALSE(Shows(1, true, line->GetActor()));

    vtkActor *kept = first->GetActor();
    kept->Register(nullptr);
    document->Clear();
    EXPECT_TRUE(document->DebugObjects.empty());
    EXPECT_FALSE(Shows(0, false, kept));
    kept->UnRegister(nullptr);
}

TEST_F(DebugOverlayTest, OnlyUpdateRequestsAddTheActorsAndRampColours)
{
    ASSERT_TRUE(praxolite::test::WaitFor([] { return View(0)->isVisible(); }));
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    const float a[4] = {1, 0, 0, 1}, b[3] = {0, 0, 1};
    xPointsLabel label(points, 0.1f, a, b, 0);
    for (int mode : {0, 1, 3})
        label.UpdateRenderProperty(View(0), mode);
    EXPECT_FALSE(Shows(0, false, label.GetActor()));
    label.UpdateRenderProperty(View(0), 2);
    EXPECT_TRUE(Shows(0, false, label.GetActor()));
    double rgb[3];
    label.GetColorFunction()->GetColor(label.GetMesh()->GetPointData()->GetScalars()->GetComponent(0, 0), rgb);
    EXPECT_EQ(rgb[0], 1.0);
    label.GetColorFunction()->GetColor(label.GetMesh()->GetPointData()->GetScalars()->GetComponent(1, 0), rgb);
    EXPECT_EQ(rgb[2], 1.0);
    EXPECT_EQ(rgb[0], 0.0);
}

TEST_F(DebugOverlayTest, EntersOnlyTheViewOfItsIdAndLeavesEveryViewWhenDestroyed)
{
    ASSERT_TRUE(praxolite::test::WaitFor([] { return View(0)->isVisible() && View(1)->isVisible(); }));
    auto sphere = triangle_meshes::Sphere(50.0, 24);
    auto overlay = std::make_shared<xAuxiliaryMeshLabel>(sphere, xColorRGBA{1, 0, 0, 1}, 0);
    sphere->GetPoints()->SetPoint(0, 1000, 0, 0); // the overlay holds its own copy
    EXPECT_NE(overlay->GetMesh()->GetPoint(0)[0], 1000.0);
    EXPECT_FALSE(overlay->GetActor()->GetPickable());
    document->DebugObjects.push_back(overlay);
    vtkActor *actor = overlay->GetActor();
    EXPECT_FALSE(Shows(0, false, actor));

    xPolyData::RefreshViews();
    EXPECT_TRUE(Shows(0, false, actor));
    EXPECT_FALSE(Shows(1, false, actor));
    overlay->UpdateRenderProperty(View(1), 2); // another view's request
    EXPECT_FALSE(Shows(1, false, actor));

    // Drawn under the tool light: the sphere's middle faces the camera and shows red.
    View(0)->ResetCameraAndZoom(1.0);
    QImage image;
    View(0)->RenderToImage(image, 200, 200);
    ASSERT_FALSE(image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 60);

    actor->Register(nullptr);
    document->DebugObjects.clear();
    overlay.reset();
    EXPECT_FALSE(Shows(0, false, actor));
    actor->UnRegister(nullptr);
}

TEST_F(DebugOverlayTest, EmptyOverlayModesOpacityAndTransform)
{
    ASSERT_TRUE(praxolite::test::WaitFor([] { return View(0)->isVisible(); }));
    xAuxiliaryMeshLabel overlay(nullptr, xColorRGBA{0, 1, 0, 0.5f}, 0);
    EXPECT_EQ(overlay.GetMesh()->GetNumberOfPoints(), 0);
    for (int mode : {0, 1})
        overlay.UpdateRenderProperty(View(0), mode);
    EXPECT_FALSE(Shows(0, false, overlay.GetActor()));
    overlay.UpdateRenderProperty(View(0), 2);
    EXPECT_TRUE(Shows(0, false, overlay.GetActor()));
    View(0)->ForceRender();
    overlay.UpdateRenderProperty(View(0), 3);
    EXPECT_FALSE(Shows(0, false, overlay.GetActor()));

    EXPECT_FLOAT_EQ(static_cast<float>(overlay.GetActor()->GetProperty()->GetOpacity()), 0.5f);
    overlay.SetOpacity(0.25);
    EXPECT_FLOAT_EQ(static_cast<float>(overlay.GetActor()->GetProperty()->GetOpacity()), 0.25f);
    vtkNew<vtkTransform> move;
    move->Translate(1, 2, 3);
    overlay.SetTransform(move);
    move->Translate(5, 5, 5); // not followed
    vtkNew<vtkMatrix4x4> m;
    overlay.GetActor()->GetMatrix(m);
    EXPECT_EQ(m->GetElement(0, 3), 1.0);
    EXPECT_EQ(m->GetElement(2, 3), 3.0);
}

TEST(DebugOverlayWithoutDocumentTest, NothingIsCreatedAndNothingFails)
{
    ASSERT_EQ(xDocument::Instance(), nullptr);
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    const float c[4] = {0, 1, 0, 1}, p[3] = {0, 0, 0};
    xPolyData::AddDebugPoints(points, c, 1.0f);
    xPolyData::AddDebugLine(p, p, c, 1.0f);
    xPolyData::RefreshViews();
    // A label destroyed while no layout exists releases its objects without a view.
    auto label = std::make_unique<xLineLabel>(p, p, 1.0f, c, 0);
    label.reset();
    // The base colour (kept by a points label): a fully saturated hue, alpha 1.
    for (int k = 0; k < 20; ++k) {
        xPointsLabel probe(points, 1.0f, c, c, 0);
        const float *rgba = probe.Color;
        EXPECT_EQ(rgba[3], 1.0f);
        EXPECT_EQ(std::max({rgba[0], rgba[1], rgba[2]}), 1.0f);
        EXPECT_EQ(std::min({rgba[0], rgba[1], rgba[2]}), 0.0f);
    }
}

} // namespace
