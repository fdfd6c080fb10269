#include "VolumeLabelFixture.h"

#include "OrvanCAD/core/xDocument.h"
#include "OrvanCAD/meshlabel/xMeshLabel.h"

#include "support/TestSupport.h"

#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkPointLocator.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace volume_label_test;

namespace {

// The points of a mesh that belong to a triangle that is not collapsed.
vtkSmartPointer<vtkPoints> UsedPoints(vtkPolyData *mesh)
{
    auto used = vtkSmartPointer<vtkPoints>::New();
    std::vector<bool> seen(mesh->GetNumberOfPoints(), false);
    vtkCellArray *polys = mesh->GetPolys();
    vtkIdType count;
    const vtkIdType *ids;
    for (polys->InitTraversal(); polys->GetNextCell(count, ids);) {
        if (count == 3 && ids[0] == ids[1] && ids[1] == ids[2])
            continue;
        for (vtkIdType c = 0; c < count; ++c)
            if (!seen[ids[c]]) {
                seen[ids[c]] = true;
                used->InsertNextPoint(mesh->GetPoint(ids[c]));
            }
    }
    return used;
}

// Largest distance from a point of `from` to the nearest point of `to`.
double OneSidedDistance(vtkPoints *from, vtkPoints *to)
{
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(to);
    vtkNew<vtkPointLocator> locator;
    locator->SetDataSet(data);
    locator->BuildLocator();
    double worst = 0;
    for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i) {
        double p[3], q[3];
        from->GetPoint(i, p);
        to->GetPoint(locator->FindClosestPoint(p), q);
        worst = std::max(worst, std::sqrt(vtkMath::Distance2BetweenPoints(p, q)));
    }
    return worst;
}

} // namespace

TEST(xVolumeLabelSurfaceTest, PatchAndCutSurfaceMatchAFullExtraction)
{
    auto label = Ball(40, 1.0, 12.0);
    label->UpdateVolume(false);
    const double point[3] = {19.5, 19.5, 31.5};
    label->ApplyBrush(point, nullptr, 4.0, 0, xVolumeBrushMode::Paint);
    auto patch = vtkSmartPointer<vtkPolyData>::New();
    label->ExtractDirtySurface(patch);
    ASSERT_GT(patch->GetNumberOfPolys(), 0);
    // The patch lies in the dirty block only.
    double bounds[6];
    patch->GetBounds(bounds);
    for (int a = 0; a < 3; ++a) {
        EXPECT_GE(bounds[2 * a], label->DirtyBounds[2 * a] - 1e-6);
        EXPECT_LE(bounds[2 * a + 1], label->DirtyBounds[2 * a + 1] + 1e-6);
    }
    const int *e = label->DirtyExtent;
    const double box[6] = {e[0] + 1.0, e[1] - 1.0, e[2] + 1.0, e[3] - 1.0, e[4] + 1.0, e[5] - 1.0};
    const vtkIdType cellsBefore = label->GetMesh()->GetNumberOfPolys();
    label->CutSurfaceRegion(box);
    EXPECT_EQ(label->GetMesh()->GetNumberOfPolys(), cellsBefore);

    auto shown = UsedPoints(label->GetMesh());
    for (vtkIdType i = 0; i < patch->GetNumberOfPoints(); ++i)
        shown->InsertNextPoint(patch->GetPoint(i));
    auto full = vtkSmartPointer<vtkPolyData>::New();
    const int whole[6] = {0, 39, 0, 39, 0, 39};
    label->ExtractSurfaceRegion(full, whole);
    EXPECT_LT(OneSidedDistance(full->GetPoints(), shown), 1.0);
    EXPECT_LT(OneSidedDistance(shown, full->GetPoints()), 1.0);

    // A block the surface does not cross gives an empty mesh.
    const int empty[6] = {17, 21, 17, 21, 17, 21};
    label->ExtractSurfaceRegion(full, empty);
    EXPECT_EQ(full->GetNumberOfPoints(), 0);
}

TEST(xVolumeLabelSurfaceTest, CutCollapsesTrianglesWithACornerStrictlyInside)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->SetDataTypeToFloat();
    const double xs[] = {0.0, 0.00005, 0.5, 5.0};
    for (double x : xs) {
        points->InsertNextPoint(x, 0.5, 0.5);
        points->InsertNextPoint(x - 3, 0.5, 0.5);
        points->InsertNextPoint(x - 3, 3.5, 0.5);
    }
    vtkNew<vtkCellArray> polys;
    for (vtkIdType t = 0; t < 4; ++t) {
        const vtkIdType ids[3] = {3 * t, 3 * t + 1, 3 * t + 2};
        polys->InsertNextCell(3, ids);
    }
    mesh->SetPoints(points);
    mesh->SetPolys(polys);
    vtkNew<vtkDoubleArray> thickness;
    thickness->SetName("Thickness");
    thickness->SetNumberOfTuples(12);
    mesh->GetPointData()->AddArray(thickness);
    const double box[6] = {0, 1, 0, 1, 0, 1};
    xVolumeLabel::CutMeshRegion(mesh, box);
    EXPECT_EQ(mesh->GetPointData()->GetArray("Thickness"), nullptr);
    ASSERT_EQ(mesh->GetNumberOfPolys(), 4);
    const bool collapsed[] = {false, false, true, false}; // on the face, within 1e-4, inside, outside
    vtkIdType count;
    const vtkIdType *ids;
    vtkCellArray *cells = mesh->GetPolys();
    int t = 0;
    for (cells->InitTraversal(); cells->GetNextCell(count, ids); ++t) {
        ASSERT_EQ(count, 3);
        EXPECT_EQ(ids[0] == 0 && ids[1] == 0 && ids[2] == 0, collapsed[t]) << t;
    }
}

namespace {

class ThicknessFixture : public ::testing::Test
{
protected:
    void SetUp() override { document = std::make_unique<xDocument>(praxolite::test::HomeFolder(), nullptr); }
    void TearDown() override { document.reset(); }

    // A sphere mesh label of the radius about the ball's centre, held by the document.
    std::shared_ptr<xMeshLabel> Sphere(double radius)
    {
        vtkNew<vtkSphereSource> source;
        source->SetCenter(19.5, 19.5, 19.5);
        source->SetRadius(radius);
        source->SetThetaResolution(256);
        source->SetPhiResolution(256);
        source->Update();
        auto mesh = std::make_shared<xMeshLabel>(QStringLiteral("Reference"), 3, 2, source->GetOutput());
        mesh->RebuildCellLocator();
        document->GetVisualObjects().push_back(mesh);
        return mesh;
    }

    std::unique_ptr<xDocument> document;
};

} // namespace

TEST_F(ThicknessFixture, SphereToConcentricSphereIsTheRadiusDifference)
{
    auto label = Ball(40, 1.0, 12.0);
    label->UpdateVolume(false);
    auto reference = Sphere(15.0);
    vtkPolyData *surface = label->GetMesh();
    const vtkIdType points = surface->GetNumberOfPoints();
    double firstPoint[3];
    surface->GetPoint(0, firstPoint);
    label->ShowThickness(reference.get(), true, 2.0);
    auto *thickness = vtkDoubleArray::SafeDownCast(surface->GetPointData()->GetArray("Thickness"));
    ASSERT_NE(thickness, nullptr);
    ASSERT_EQ(thickness->GetNumberOfTuples(), points);
    EXPECT_EQ(surface->GetPointData()->GetScalars(), thickness);
    for (vtkIdType i = 0; i < points; ++i)
        ASSERT_NEAR(thickness->GetValue(i), 3.0, 0.1) << i;
    double after[3];
    surface->GetPoint(0, after);
    EXPECT_NEAR(after[0], firstPoint[0], 1e-5);
    vtkPolyDataMapper *mapper = label->GetMapper();
    EXPECT_TRUE(mapper->GetScalarVisibility());
    double range[2];
    thickness->GetRange(range);
    EXPECT_DOUBLE_EQ(mapper->GetScalarRange()[0], range[0]);
    EXPECT_DOUBLE_EQ(mapper->GetScalarRange()[1], range[0] + 2.0);
    double colour[3];
    label->GetThicknessColors()->GetColor(range[0] + 1.0, colour); // halfway: yellow
    EXPECT_NEAR(colour[0], 1.0, 1e-6);
    EXPECT_NEAR(colour[1], 1.0, 1e-6);
    label->GetThicknessColors()->GetColor(range[0] + 5.0, colour); // beyond: blue
    EXPECT_NEAR(colour[2], 1.0, 1e-6);

    // Another kind of reference: no map, the colouring stays as it was.
    label->ShowThickness(label.get(), true, 2.0);
    EXPECT_EQ(surface->GetPointData()->GetArray("Thickness"), nullptr);
    EXPECT_TRUE(mapper->GetScalarVisibility());
    // Switched off: no map, no colouring.
    label->ShowThickness(reference.get(), false, 2.0);
    EXPECT_EQ(surface->GetPointData()->GetArray("Thickness"), nullptr);
    EXPECT_FALSE(mapper->GetScalarVisibility());
}

TEST_F(ThicknessFixture, ADeletedReferenceGivesNoMap)
{
    auto label = Ball(40, 1.0, 12.0);
    label->UpdateVolume(false);
    auto reference = Sphere(15.0);
    label->ShowThickness(reference.get(), true, 2.0);
    ASSERT_NE(label->GetMesh()->GetPointData()->GetArray("Thickness"), nullptr);
    document->GetVisualObjects().clear();
    reference.reset();
    EXPECT_EQ(label->GetThicknessReference(), nullptr);
    label->UpdateThickness();
    EXPECT_EQ(label->GetMesh()->GetPointData()->GetArray("Thickness"), nullptr);
}
