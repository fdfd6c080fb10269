#include "MeshLabelFixture.h"

#include "OrvanCAD/meshalgo/xPointCellLinks.h"
#include "OrvanCAD/vtk/vtkCellLocator2.h"
#include "OrvanCAD/vtk/vtkStaticPointLocator2.h"

#include <vtkCellData.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

using namespace mesh_label_test;

namespace {

struct MeshEvents : IxMeshLabelEvent {
    int changed = 0, moved = 0;
    void OnMeshChanged(IxMeshLabelEvent *, xMeshLabel *) override { ++changed; }
    void OnTransformChanged(IxMeshLabelEvent *, xMeshLabel *) override { ++moved; }
};

class xMeshLabelTest : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        xInputMode::Get()->xMeshLabelEventSource::Add(&events);
    }
    std::shared_ptr<xMeshLabel> AddLabel(vtkPolyData *mesh, int id = 1)
    {
        auto label = std::make_shared<xMeshLabel>(QStringLiteral("Scan"), 0, id, mesh);
        document->AddVisualObject(label, false);
        document->OnObjectsChanged(nullptr, 0, -1); // list positions, as the running document does
        return label;
    }
    int Code9Notices() const
    {
        return static_cast<int>(std::count_if(recorder.objectEvents.begin(), recorder.objectEvents.end(),
                                              [](const auto &e) { return e.first == 9; }));
    }
    MeshEvents events;
};

} // namespace

TEST_F(xMeshLabelTest, ReplacingTheMeshRefreshesOnceAndNotifies)
{
    auto label = AddLabel(Sphere());
    int refreshes = 0;
    label->AddCallback<>(this, std::function<void()>([&] { ++refreshes; }));
    events.changed = 0;
    auto cube = Cube();
    label->SetPolyData(cube, false);

    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(Code9Notices(), 1);
    ASSERT_EQ(label->GetNumberOfPoints(), 8);
    EXPECT_EQ(label->GetLinks()->GetNumberOfPoints(), 8);
    const double far[3] = {0.9, 0.9, 5};
    EXPECT_EQ(label->GetPointLocator()->FindClosestPoint(far), 7);
    EXPECT_EQ(label->GetCellLocator()->GetDataSet(), label->GetMesh());
    ASSERT_NE(label->GetMesh()->GetPointData()->GetNormals(), nullptr);
    EXPECT_EQ(label->GetMesh()->GetPointData()->GetNormals()->GetNumberOfTuples(), 8);
    EXPECT_EQ(label->GetMesh()->GetCellData()->GetNormals()->GetNumberOfTuples(), 12);

    // An empty mesh is not refreshed: the structures stay as new, empty ones.
    label->GetProtectionMask().assign(8, 1);
    label->SetPolyData(vtkNew<vtkPolyData>(), false);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(label->GetNumberOfPoints(), 0);
    EXPECT_TRUE(label->GetProtectionMask().empty());
    EXPECT_EQ(Code9Notices(), 2);

    // Without update state, the replacement says nothing.
    label->SetUpdateState(false);
    label->SetPolyData(cube, false);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(Code9Notices(), 2);
}

TEST_F(xMeshLabelTest, LabelOutsideTheDocumentSendsNoNotices)
{
    xMeshLabel label(QStringLiteral("Loose"), 0, 5, Sphere());
    int refreshes = 0;
    label.AddCallback<>(this, std::function<void()>([&] { ++refreshes; }));
    label.SetPolyData(Cube(), false);
    vtkNew<vtkMatrix4x4> matrix;
    label.SetMatrix(matrix);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(events.changed + events.moved, 0);
    EXPECT_TRUE(recorder.objectEvents.empty());
}

TEST_F(xMeshLabelTest, SetPolyDataToLocalUsesTheInverseTransform)
{
    auto label = AddLabel(Cube());
    vtkNew<vtkTransform> shift;
    shift->Translate(10, 0, 0);
    label->SetMatrix(shift->GetMatrix());
    EXPECT_EQ(events.moved, 1);
    auto cube = Cube();
    cube->GetPoints()->SetPoint(0, 10, 0, 0);
    label->SetPolyData(cube, true);
    double p[3];
    label->GetMesh()->GetPoint(0, p);
    EXPECT_DOUBLE_EQ(p[0], 0.0);
    EXPECT_DOUBLE_EQ(World(*label, 0)[0], 10.0);
}

TEST_F(xMeshLabelTest, TakenMeshIsSharedAndReleased)
{
    auto mesh = Sphere();
    int refreshes = 0;
    {
        xMeshLabel label(QStringLiteral("Shared"), 0, 1, mesh, true);
        label.AddCallback<>(this, std::function<void()>([&] { ++refreshes; }));
        EXPECT_EQ(label.GetMesh(), mesh.Get());
        mesh->GetPoints()->SetPoint(0, 0, 0, 9);
        mesh->Modified();
        EXPECT_EQ(refreshes, 1);
        const double top[3] = {0, 0, 9};
        EXPECT_EQ(label.GetPointLocator()->FindClosestPoint(top), 0);
    }
    EXPECT_EQ(mesh->GetReferenceCount(), 1);
    mesh->Modified(); // no observer left
    EXPECT_EQ(refreshes, 1);
}

TEST_F(xMeshLabelTest, CopiesTakeTheMaskOnlyWithoutATypeChange)
{
    auto label = AddLabel(Cube());
    label->GetProtectionMask().assign(8, 0);
    label->GetProtectionMask()[3] = 1;
    label->SetOrigin(1, 2, 3);
    xMeshLabel copy(*label, 7);
    xMeshLabel retyped(*label, 4, 8, false);
    EXPECT_EQ(copy.GetProtectionMask(), label->GetProtectionMask());
    EXPECT_TRUE(retyped.GetProtectionMask().empty());
    EXPECT_EQ(retyped.GetObjectType(), 4);
    EXPECT_NE(copy.GetMesh(), label->GetMesh());
    EXPECT_EQ(Coordinates(copy.GetMesh()), Coordinates(label->GetMesh()));
    double origin[3];
    copy.GetOrigin(origin);
    EXPECT_EQ(origin[2], 3.0);
    EXPECT_EQ(copy.GetLinks()->GetNumberOfPoints(), 8);
}

TEST_F(xMeshLabelTest, SplitDisplaySplitsCubeCornersIntoFans)
{
    auto label = AddLabel(Cube());
    label->SetComputeNormals(true);
    EXPECT_EQ(label->GetMapper()->GetInput(), label->GetDisplayMesh());
    // Every corner has three faces meeting at right angles: three fans, two new points.
    EXPECT_EQ(label->GetDisplayMesh()->GetNumberOfPoints(), 24);
    EXPECT_EQ(label->GetDisplayMesh()->GetNumberOfPolys(), 12);
    EXPECT_TRUE(std::holds_alternative<xFeatureEdgeNormals>(label->GetNormalsState()));
    // The display follows a replacement of the mesh.
    label->SetPolyData(Sphere(), false);
    EXPECT_EQ(label->GetDisplayMesh()->GetNumberOfPoints(), label->GetNumberOfPoints());
    label->SetComputeNormals(false);
    EXPECT_EQ(label->GetMapper()->GetInput(), label->GetMesh());
    EXPECT_TRUE(std::holds_alternative<xMeshReshapeState>(label->GetNormalsState()));
}

TEST_F(xMeshLabelTest, FrameChangesKeepTheSurfaceInWorldSpace)
{
    auto label = AddLabel(Sphere());
    vtkNew<vtkTransform> turn;
    turn->RotateZ(30);
    turn->Translate(4, 0, 0);
    label->SetMatrix(turn->GetMatrix());
    const auto before = World(*label, 5);

    label->ApplyOrigin(); // keeps the rotation, re-centres
    double wxyz[4];
    label->GetTransform()->GetOrientationWXYZ(wxyz);
    EXPECT_NEAR(wxyz[0], 30.0, 1e-6);
    double origin[3], bounds[6];
    label->GetOrigin(origin);
    label->GetMesh()->GetBounds(bounds);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(origin[k], 0.5 * (bounds[2 * k] + bounds[2 * k + 1]), 1e-5);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(World(*label, 5)[k], before[k], 1e-4);

    label->SetTransform(nullptr, nullptr); // world coordinates, identity frame
    EXPECT_TRUE(label->GetTransform()->GetMatrix()->IsIdentity());
    double p[3];
    label->GetMesh()->GetPoint(5, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], before[k], 1e-4);
}

TEST_F(xMeshLabelTest, ProtectionCopiesToNearestVerticesAndSkipsTheBorder)
{
    auto source = AddLabel(Grid(10), 1);
    auto target = AddLabel(Grid(10), 2);
    vtkNew<vtkTransform> shift;
    shift->Translate(0, 0, 1);
    source->SetMatrix(shift->GetMatrix());
    target->SetMatrix(shift->GetMatrix());
    source->GetProtectionMask().assign(static_cast<std::size_t>(source->GetNumberOfPoints()), 1);

    target->CopyProtectionFrom(source.get(), false, false);
    EXPECT_EQ(std::count(target->GetProtectionMask().begin(), target->GetProtectionMask().end(), 1), 121);

    target->CopyProtectionFrom(source.get(), true, false);
    // The 40 border vertices stay free; the 81 inner ones are protected.
    EXPECT_EQ(std::count(target->GetProtectionMask().begin(), target->GetProtectionMask().end(), 1), 81);
    EXPECT_EQ(target->GetProtectionMask()[0], 0);
}

TEST_F(xMeshLabelTest, SimplifyKeepsProtectedVerticesInFrontInOrder)
{
    auto label = AddLabel(Sphere(5.0, 40));
    const vtkIdType n = label->GetNumberOfPoints();
    std::vector<std::array<float, 3>> locked;
    auto &mask = label->GetProtectionMask();
    mask.assign(static_cast<std::size_t>(n), 0);
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        label->GetMesh()->GetPoint(i, p);
        if (p[2] > 3.0) {
            mask[static_cast<std::size_t>(i)] = 1;
            locked.push_back({float(p[0]), float(p[1]), float(p[2])});
        }
    }
    const vtkIdType triangles = label->GetNumberOfCells();
    label->Simplify(0.5, true, false);

    EXPECT_NEAR(double(label->GetNumberOfCells()), 0.5 * double(triangles), 0.05 * double(triangles));
    ASSERT_EQ(label->GetProtectionMask().size(), static_cast<std::size_t>(label->GetNumberOfPoints()));
    for (std::size_t i = 0; i < locked.size(); ++i) {
        double p[3];
        label->GetMesh()->GetPoint(static_cast<vtkIdType>(i), p);
        EXPECT_EQ(float(p[0]), locked[i][0]);
        EXPECT_EQ(float(p[2]), locked[i][2]);
        EXPECT_EQ(label->GetProtectionMask()[i], 1);
    }
    EXPECT_EQ(std::count(label->GetProtectionMask().begin(), label->GetProtectionMask().end(), 1),
              static_cast<long>(locked.size()));
    EXPECT_EQ(label->GetLinks()->GetNumberOfPoints(), label->GetNumberOfPoints());

    // Without protection the mask and the texture go; a reduction of 0 changes nothing.
    const vtkIdType kept = label->GetNumberOfCells();
    label->Simplify(0.0, false, false);
    EXPECT_EQ(label->GetNumberOfCells(), kept);
    EXPECT_TRUE(label->GetProtectionMask().empty());
}

TEST_F(xMeshLabelTest, EditingModeSkipsThePointLocatorUntilItEnds)
{
    auto label = AddLabel(Sphere());
    label->SetEditingWidget(true, nullptr);
    vtkStaticPointLocator2 *before = label->GetPointLocator();
    label->GetMesh()->Modified();
    EXPECT_EQ(label->GetPointLocator(), before);
    label->SetEditingWidget(false, nullptr);
    EXPECT_NE(label->GetPointLocator(), before);
    EXPECT_FALSE(label->GetNormalsKept());
}
