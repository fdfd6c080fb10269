#include "OrvanView/objects/vtk/xImplantSource.h"

#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkFeatureEdges.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Boundary edges of the surface once coincident points are joined (the source keeps its
// caps and segments on points of their own).
vtkIdType GeometricBoundaryEdges(vtkPolyData *mesh)
{
    vtkNew<vtkCleanPolyData> clean;
    clean->SetInputData(mesh);
    clean->SetTolerance(0.0);
    vtkNew<vtkFeatureEdges> edges;
    edges->SetInputConnection(clean->GetOutputPort());
    edges->BoundaryEdgesOn();
    edges->NonManifoldEdgesOff();
    edges->FeatureEdgesOff();
    edges->ManifoldEdgesOff();
    edges->Update();
    return edges->GetOutput()->GetNumberOfLines();
}

bool AllTriangles(vtkPolyData *mesh)
{
    vtkIdType n;
    const vtkIdType *ids;
    vtkCellArray *polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
        if (n != 3)
            return false;
    return mesh->GetNumberOfVerts() == 0 && mesh->GetNumberOfLines() == 0;
}

vtkSmartPointer<xImplantSource> Source(int shape, double top, double bottom, double height, double extension,
                                       bool capping)
{
    auto source = vtkSmartPointer<xImplantSource>::New();
    source->SetShape(shape);
    source->SetTopRadius(top);
    source->SetBottomRadius(bottom);
    source->SetHeight(height);
    source->SetExtensionHeight(extension);
    source->SetCapping(capping);
    source->SetResolution(128);
    source->Update();
    return source;
}

TEST(ImplantSource, ShapesGiveTheirPointAndTriangleCountsAndCappedShapesAreClosed)
{
    const vtkIdType n = 128;
    struct Case {
        int shape;
        double extension;
        bool capping;
        vtkIdType points;
        vtkIdType triangles;
    };
    const Case cases[] = {
        {0, 0, true, 4 * n, 2 * n + 2 * (n - 2)},          // a closed frustum
        {0, 0, false, 2 * n, 2 * n},                       // an open tube
        {0, 3, true, 4 * n, 2 * n + 2 * (n - 2)},          // shape 0 builds no extension
        {1, 3, true, 4 * n, 2 * n + 2 * (n - 2)},          // the extension alone
        {1, 0, true, 0, 0},                                // ... of height 0: nothing
        {2, 3, true, 8 * n, 2 * (2 * n + 2 * (n - 2))},    // two closed segments
        {3, 3, false, 4 * n, 4 * n},                       // two open tubes
        {4, 3, true, 0, 0},                                // an unknown shape: nothing
        {-1, 3, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << c.shape << " extension " << c.extension << " capping "
                                        << c.capping);
        auto source = Source(c.shape, 2.0, 1.5, 10.0, c.extension, c.capping);
        vtkPolyData *mesh = source->GetOutput();
        EXPECT_EQ(mesh->GetNumberOfPoints(), c.points);
        EXPECT_EQ(mesh->GetNumberOfPolys(), c.triangles);
        EXPECT_TRUE(AllTriangles(mesh));
        if (c.capping && c.points > 0)
            EXPECT_EQ(GeometricBoundaryEdges(mesh), 0);
        if (c.points > 0)
            EXPECT_EQ(mesh->GetPoints()->GetDataType(), VTK_FLOAT);
    }
}

TEST(ImplantSource, CollisionZoneIsAConeWithItsApexRingOnTopOfACylinder)
{
    // Shape 2, top radius 0, no capping, centre y 1: the cone from its apex at y 3 down to
    // radius 3 at the joint (y -1), then the cylinder of radius 3 down to y -11.
    auto source = Source(2, 0.0, 3.0, 4.0, 10.0, false);
    source->SetCenter(0, 1, 0);
    source->Update();
    vtkPolyData *mesh = source->GetOutput();
    EXPECT_EQ(mesh->GetNumberOfPoints(), 4 * 128);
    int apex = 0, rim = 0;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        const double *p = mesh->GetPoint(i);
        const double r = std::hypot(p[0], p[2]);
        apex += r < 1e-6 && std::fabs(p[1] - 3.0) < 1e-6;
        rim += std::fabs(r - 3.0) < 1e-5 && std::fabs(p[1] + 11.0) < 1e-5;
    }
    EXPECT_EQ(apex, 128); // the apex ring: 128 coincident points
    EXPECT_EQ(rim, 128);
    double b[6];
    mesh->GetBounds(b);
    EXPECT_NEAR(b[3], 3.0, 1e-6);
    EXPECT_NEAR(b[2], -11.0, 1e-6);
    double centre[3];
    source->GetExtensionCenter(centre);
    EXPECT_DOUBLE_EQ(centre[1], 1.0 - 2.0 - 5.0);
}

TEST(ImplantSource, RingsStartOnPlusXTowardsMinusZAndTheTiltTurnsOnlyTheFarRing)
{
    auto source = Source(3, 2.0, 1.0, 4.0, 6.0, false);
    source->SetResolution(4);
    source->SetExtensionAngle(90);
    source->Update();
    vtkPolyData *mesh = source->GetOutput();
    ASSERT_EQ(mesh->GetNumberOfPoints(), 16);
    auto count = [&](double x, double y, double z) {
        int found = 0;
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
            const double *p = mesh->GetPoint(i);
            found += std::fabs(p[0] - x) < 1e-6 && std::fabs(p[1] - y) < 1e-6 && std::fabs(p[2] - z) < 1e-6;
        }
        return found;
    };
    // The joint ring (y = -2, radius 2) stays, once for the extension and once for the
    // main cylinder (shape 3: the top radius); its points run from +x towards -z.
    EXPECT_EQ(count(2, -2, 0), 2);
    EXPECT_EQ(count(0, -2, -2), 2);
    EXPECT_EQ(count(0, -2, 2), 2); // the fourth point, 270 degrees on
    // The far ring (radius 1, 6 below the joint) turns by 90 degrees about x through the
    // joint centre (0, -2, 0): (1, -8, 0) -> (1, -2, -6), (0, -8, -1) -> (0, -1, -6).
    EXPECT_EQ(count(1, -2, -6), 1);
    EXPECT_EQ(count(0, -1, -6), 1);
    EXPECT_EQ(count(1, -8, 0), 0);
    // The main cylinder's upper ring.
    EXPECT_EQ(count(2, 2, 0), 1);
}

TEST(ImplantSource, SettersClampAndMarkModifiedOnlyOnChange)
{
    vtkNew<xImplantSource> source;
    EXPECT_EQ(source->GetResolution(), 6);
    source->SetResolution(1);
    EXPECT_EQ(source->GetResolution(), 2);
    source->SetResolution(1000);
    EXPECT_EQ(source->GetResolution(), 512);
    const vtkMTimeType before = source->GetMTime();
    source->SetResolution(512);
    source->SetResolution(700); // clamped to the stored value
    EXPECT_EQ(source->GetMTime(), before);
    source->SetHeight(-3);
    EXPECT_EQ(source->GetHeight(), 0.0);
    source->SetExtensionAngle(-10);
    EXPECT_EQ(source->GetExtensionAngle(), 0.0);
    source->SetTopRadius(-1);
    EXPECT_EQ(source->GetTopRadius(), 0.0);
    EXPECT_EQ(source->GetHeightMaxValue(), 1e299);
    EXPECT_EQ(source->GetResolutionMinValue(), 2);
    source->SetShape(17);
    EXPECT_EQ(source->GetShape(), 17);
    const vtkMTimeType centred = source->GetMTime();
    source->SetCenter(0, 0, 0);
    EXPECT_EQ(source->GetMTime(), centred);
    source->SetCenter(0, 0, 1);
    EXPECT_GT(source->GetMTime(), centred);
}

} // namespace
