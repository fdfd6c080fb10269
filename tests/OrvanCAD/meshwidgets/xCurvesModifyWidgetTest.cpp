// Several margin curves edited at once on their own meshes in the main 3D view: the
// curve nearest to the pointer wins the move and keeps the drag, and every edit lands in
// the caller's point set.
#include "../core_views/CADVolumeFixture.h"

#include "OrvanCAD/meshlabel/xMeshLabel.h"
#include "OrvanCAD/meshwidgets/xCurveWidget.h"
#include "OrvanCAD/meshwidgets/xCurvesModifyWidget.h"

#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include <cmath>

namespace {

constexpr double kRadius = 3.0;

class CurvesModifyTest : public CADVolumeFixture
{
protected:
    void SetUp() override
    {
        Start(Uniform(41, 0.5, 800));
        main = xViewLayout::GetMain3DView();
        ASSERT_TRUE(main && main->isVisible());
        for (int i = 0; i < 2; ++i) {
            const double centre[3] = {4.0 + 12.0 * i, 10, 10};
            meshes.push_back(AddSphere(main, i + 1, centre, kRadius, 64));
            targets.push_back(Ring(centre));
        }
        main->SetViewOrientation(4, false); // looking down z onto the rings
        main->GetMainRenderer()->ResetCamera();
        main->ForceRender();
    }
    // Eight points on the sphere's upper cap, with a line cell and a point array that an
    // edit must drop.
    static vtkSmartPointer<vtkPolyData> Ring(const double centre[3])
    {
        auto ring = vtkSmartPointer<vtkPolyData>::New();
        auto points = vtkSmartPointer<vtkPoints>::New();
        const double r = 2.0, z = centre[2] + std::sqrt(kRadius * kRadius - r * r);
        for (int k = 0; k < 8; ++k) {
            const double t = 2 * vtkMath::Pi() * k / 8;
            points->InsertNextPoint(centre[0] + r * std::cos(t), centre[1] + r * std::sin(t), z);
        }
        ring->SetPoints(points);
        auto lines = vtkSmartPointer<vtkCellArray>::New();
        lines->InsertNextCell(2);
        lines->InsertCellPoint(0);
        lines->InsertCellPoint(1);
        ring->SetLines(lines);
        auto data = vtkSmartPointer<vtkFloatArray>::New();
        data->SetName("weights");
        data->SetNumberOfTuples(8);
        data->Fill(1);
        ring->GetPointData()->AddArray(data);
        return ring;
    }
    std::array<int, 2> Display(const double world[3]) const
    {
        double display[3];
        main->WorldToDisplay(world, display);
        return {int(std::lround(display[0])), int(std::lround(display[1]))};
    }
    std::vector<xMeshLabel *> Objects() const { return {meshes[0].get(), meshes[1].get()}; }
    std::vector<vtkPolyData *> Targets() const { return {targets[0], targets[1]}; }

    x3DViewWidget *main = nullptr;
    std::vector<std::shared_ptr<xMeshLabel>> meshes;
    std::vector<vtkSmartPointer<vtkPolyData>> targets;
};

TEST_F(CurvesModifyTest, TheNearestCurveWinsAndItsEditLandsInItsTarget)
{
    xCurvesModifyWidget widget(Objects(), Targets());
    EXPECT_EQ(widget.GetName(), QStringLiteral("Curves Modify"));
    EXPECT_TRUE(widget.GetParams().empty());
    ASSERT_EQ(widget.GetCurveCount(), 2);
    EXPECT_TRUE(widget.GetCurve(0)->IsClosed());
    widget.UpdateRenderProperty(main, 0);
    main->ForceRender();

    double before[3], other[3];
    targets[0]->GetPoint(2, before);
    targets[1]->GetPoint(2, other);
    const std::array<int, 2> grab = Display(before);
    EXPECT_TRUE(widget.OnMouseMove(grab[0], grab[1], 0, main));
    EXPECT_EQ(widget.GetPickInfo().winner, widget.GetCurve(0));
    ASSERT_TRUE(widget.OnLeftButtonDown(grab[0], grab[1], 0, main));

    // Drag to the top of the first sphere, passing over the second: the drag stays with
    // the first curve, which moves only over its own mesh.
    const double top[3] = {4, 10, 10 + kRadius};
    const std::array<int, 2> overOther = Display(other);
    EXPECT_TRUE(widget.OnMouseMove(overOther[0], overOther[1], 0, main));
    double during[3];
    targets[0]->GetPoint(2, during);
    EXPECT_NEAR(std::sqrt(vtkMath::Distance2BetweenPoints(during, before)), 0.0, 1e-3);
    const std::array<int, 2> to = Display(top);
    EXPECT_TRUE(widget.OnMouseMove(to[0], to[1], 0, main));
    EXPECT_FALSE(widget.OnLeftButtonUp(to[0], to[1], 0, main));

    double after[3];
    targets[0]->GetPoint(2, after);
    EXPECT_NEAR(after[0], top[0], 0.1);
    EXPECT_NEAR(after[1], top[1], 0.1);
    EXPECT_NEAR(after[2], top[2], 0.05);
    // The target holds the control points and nothing else.
    EXPECT_EQ(targets[0]->GetNumberOfPoints(), 8);
    EXPECT_EQ(targets[0]->GetNumberOfCells(), 0);
    EXPECT_EQ(targets[0]->GetPointData()->GetNumberOfArrays(), 0);
    // The other curve's target is untouched.
    EXPECT_EQ(targets[1]->GetNumberOfCells(), 1);
    double still[3];
    targets[1]->GetPoint(2, still);
    EXPECT_EQ(std::vector<double>(still, still + 3), std::vector<double>(other, other + 3));
}

TEST_F(CurvesModifyTest, OnlyTheMain3DViewCompetesAndTiesGoToTheLaterCurve)
{
    xCurvesModifyWidget widget(Objects(), Targets());
    double point[3];
    targets[1]->GetPoint(0, point);
    const std::array<int, 2> at = Display(point);
    auto *slice = xViewLayout::Get()->GetView(3);
    ASSERT_NE(slice, nullptr);
    EXPECT_FALSE(widget.OnMouseMove(at[0], at[1], 0, slice));
    EXPECT_EQ(widget.GetPickInfo().winner, nullptr);
    EXPECT_FALSE(widget.OnLeftButtonDown(at[0], at[1], 0, slice));
    widget.OnLeftButtonUp(at[0], at[1], 0, slice);

    // Two curves on the same mesh with the same points: the later one wins.
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->DeepCopy(targets[1]);
    xCurvesModifyWidget tied({meshes[1].get(), meshes[1].get()}, {targets[1], copy});
    EXPECT_TRUE(tied.OnMouseMove(at[0], at[1], 0, main));
    EXPECT_EQ(tied.GetPickInfo().winner, tied.GetCurve(1));

    // No curves: every handler answers false.
    xCurvesModifyWidget empty({}, {});
    EXPECT_FALSE(empty.OnMouseMove(at[0], at[1], 0, main));
    EXPECT_FALSE(empty.OnLeftButtonDown(at[0], at[1], 0, main));
    EXPECT_FALSE(empty.OnLeftButtonUp(at[0], at[1], 0, main));
}

TEST_F(CurvesModifyTest, AnEmptyTargetReceivesPointsOnlyAfterAnEdit)
{
    auto emptyTarget = vtkSmartPointer<vtkPolyData>::New();
    xCurvesModifyWidget widget({meshes[0].get()}, {emptyTarget});
    widget.UpdateRenderProperty(main, 0);
    const double top[3] = {4, 10, 10 + kRadius};
    const std::array<int, 2> at = Display(top);
    // Nothing to win with: no control points.
    EXPECT_FALSE(widget.OnMouseMove(at[0], at[1], 0, main));
    EXPECT_EQ(emptyTarget->GetNumberOfPoints(), 0);
    widget.UpdateRenderProperty(main, 3);
}

} // namespace
