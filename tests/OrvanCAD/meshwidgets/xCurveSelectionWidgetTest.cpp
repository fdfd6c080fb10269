// Choosing curves in the main 3D view: hover, toggle, all or none, and curves hidden
// behind the model under the pointer left alone.
#include "../core_views/CADVolumeFixture.h"

#include "OrvanCAD/core/xInputMode.h"
#include "OrvanCAD/core/xPickWidget.h"
#include "OrvanCAD/meshwidgets/x3DMeshRepresentation.h"
#include "OrvanCAD/meshwidgets/xCurveSelectionWidget.h"
#include "OrvanCAD/params/xCurveSelectionParams.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

using Colour = xCurveSelectionWidget::Colour;
const Colour kSelected{0, 1, 0, 1}, kUnselected{0.5f, 0.5f, 0.5f, 1}, kHover{1, 1, 0, 1};

vtkSmartPointer<vtkPolyData> Circle(double cx, double cy, double z, double r)
{
    auto circle = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    auto line = vtkSmartPointer<vtkCellArray>::New();
    line->InsertNextCell(33);
    for (int k = 0; k < 32; ++k) {
        const double t = 2 * vtkMath::Pi() * k / 32;
        line->InsertCellPoint(points->InsertNextPoint(cx + r * std::cos(t), cy + r * std::sin(t), z));
    }
    line->InsertCellPoint(0);
    circle->SetPoints(points);
    circle->SetLines(line);
    return circle;
}

class CurveSelectionTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        Start(Uniform(41, 0.5, 800));
        main = xViewLayout::GetMain3DView();
        ASSERT_TRUE(main && main->isVisible());
        const double centre[3] = {10, 10, 10};
        sphere = AddSphere(main, 1, centre, 3.0, 48);
        const float grey[3] = {0.5f, 0.5f, 0.5f};
        // In the open beside the model, and under the model seen from above.
        shapes = {Circle(2, 10, 12, 1.5), Circle(10, 10, 5, 1.5)};
        for (auto &shape : shapes)
            owned.push_back(std::make_unique<x3DMeshRepresentation>(shape, grey, 1.0, nullptr, true, 0.3f));
        for (auto &curve : owned) {
            curves.push_back(curve.get());
            curve->UpdateRenderProperty(main, 2);
        }
        main->SetViewOrientation(4, false); // looking down z
        main->GetMainRenderer()->ResetCamera();
        main->ForceRender();
        scene = dynamic_cast<xPickWidget *>(xInputMode::Get()->GetPickWidgetRef().get());
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        owned.clear();
        CADVolumeFixture::TearDown();
    }
    std::array<int, 2> Display(double x, double y, double z) const
    {
        const double world[3] = {x, y, z};
        double display[3];
        main->WorldToDisplay(world, display);
        return {int(std::lround(display[0])), int(std::lround(display[1]))};
    }
    // What the views do on a pointer move: the scene pick first, then the tool.
    bool Move(xCurveSelectionWidget &widget, const std::array<int, 2> &at)
    {
        scene->PickAt(at[0], at[1], main);
        return widget.OnMouseMove(at[0], at[1], 0, main);
    }
    static Colour ColourOf(x3DMeshRepresentation *curve)
    {
        double c[3];
        curve->GetColor(c);
        return {float(c[0]), float(c[1]), float(c[2]), 1};
    }

    x3DViewWidget *main = nullptr;
    xPickWidget *scene = nullptr;
    std::shared_ptr<xMeshLabel> sphere;
    std::vector<vtkSmartPointer<vtkPolyData>> shapes;
    std::vector<std::unique_ptr<x3DMeshRepresentation>> owned;
    std::vector<x3DMeshRepresentation *> curves;
};

TEST_F(CurveSelectionTest, HoverTogglesAndRestoresPickability)
{
    const auto onOpen = Display(3.5, 10, 12);   // on the free curve's tube
    const auto empty = Display(2, 3, 12);       // nothing there
    EXPECT_FALSE(curves[0]->IsPickable());
    {
        xCurveSelectionWidget widget(&curves, kSelected, kUnselected, kHover);
        EXPECT_EQ(widget.GetName(), "Curve Selection");
        ASSERT_EQ(widget.GetParams().size(), 1u);
        EXPECT_TRUE(curves[0]->IsPickable());

        EXPECT_TRUE(Move(widget, onOpen));
        EXPECT_EQ(widget.GetHovered(), 0);
        EXPECT_EQ(ColourOf(curves[0]), kHover);
        EXPECT_TRUE(curves[0]->IsSelected());
        EXPECT_TRUE(widget.OnLeftButtonDown(onOpen[0], onOpen[1], 0, main));
        EXPECT_FALSE(widget.OnLeftButtonUp(onOpen[0], onOpen[1], 0, main));
        EXPECT_FALSE(curves[0]->IsSelected());
        EXPECT_EQ(ColourOf(curves[0]), kHover); // until the pointer leaves

        EXPECT_FALSE(Move(widget, empty));
        EXPECT_EQ(widget.GetHovered(), -1);
        EXPECT_EQ(ColourOf(curves[0]), kUnselected);

        // A press in the open and a drag over the curve change no highlight.
        EXPECT_FALSE(widget.OnLeftButtonDown(empty[0], empty[1], 0, main));
        EXPECT_FALSE(Move(widget, onOpen));
        EXPECT_EQ(widget.GetHovered(), -1);
        widget.OnLeftButtonUp(onOpen[0], onOpen[1], 0, main);

        // Clicking twice restores the flag.
        EXPECT_TRUE(Move(widget, onOpen));
        widget.OnLeftButtonDown(onOpen[0], onOpen[1], 0, main);
        widget.OnLeftButtonUp(onOpen[0], onOpen[1], 0, main);
        EXPECT_TRUE(curves[0]->IsSelected());
        Move(widget, empty);
        EXPECT_EQ(ColourOf(curves[0]), kSelected);
    }
    EXPECT_FALSE(curves[0]->IsPickable());
}

TEST_F(CurveSelectionTest, ACurveBehindTheModelIsNeitherHoveredNorToggled)
{
    xCurveSelectionWidget widget(&curves, kSelected, kUnselected, kHover);
    const auto hidden = Display(11.5, 10, 5); // under the sphere, seen through it
    EXPECT_FALSE(Move(widget, hidden));
    EXPECT_NE(scene->GetPickedProp(), nullptr);
    EXPECT_EQ(widget.GetHovered(), -1);
    EXPECT_FALSE(widget.OnLeftButtonDown(hidden[0], hidden[1], 0, main));
    widget.OnLeftButtonUp(hidden[0], hidden[1], 0, main);
    EXPECT_TRUE(curves[1]->IsSelected());

    // With the model out of the way the same curve answers.
    main->RemoveProp(sphere->GetActor());
    scene->RemoveFromPickList(sphere->GetActor());
    main->ForceRender();
    EXPECT_TRUE(Move(widget, hidden));
    EXPECT_EQ(widget.GetHovered(), 1);
}

TEST_F(CurveSelectionTest, TheButtonsSelectAllOrNone)
{
    xCurveSelectionWidget widget(&curves, kSelected, kUnselected, kHover);
    widget.GetSelectionParams()->InvokeSelectNone();
    for (auto *curve : curves) {
        EXPECT_FALSE(curve->IsSelected());
        EXPECT_EQ(ColourOf(curve), kUnselected);
    }
    widget.GetSelectionParams()->InvokeSelectAll();
    for (auto *curve : curves) {
        EXPECT_TRUE(curve->IsSelected());
        EXPECT_EQ(ColourOf(curve), kSelected);
    }

    std::vector<x3DMeshRepresentation *> none;
    xCurveSelectionWidget empty(&none, kSelected, kUnselected, kHover);
    EXPECT_FALSE(Move(empty, Display(3.5, 10, 12)));
    EXPECT_EQ(empty.GetHovered(), -1);
    empty.GetSelectionParams()->InvokeSelectAll();
}

} // namespace
