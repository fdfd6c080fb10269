#include "OrvanView/ModalBoxRecorder.h"
#include "OrvanView/objects/vtk/TCurveVTK.h"
#include "OrvanView/objects/vtk/TPolyObjectVTK.h"
#include "OrvanView/objects/vtk/TSleeveVTK.h"
#include "OrvanView/objects/vtk/TImplantCollisionZoneVTK.h"
#include "OrvanView/ImageAnalysis/xCPRPlaneFunction.h"

#include <vtkActor.h>
#include <vtkCollisionDetectionFilter.h>
#include <vtkCylinderSource.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkFeatureEdges.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkScalarsToColors.h>
#include <vtkLineSource.h>
#include <vtkOBBTree.h>
#include <vtkRenderer.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A closed cylinder of radius 2 and height 10 along y, centred at its own origin.
class CylinderObject : public TPolyObjectVTK
{
public:
    CylinderObject()
    {
        cylinder->SetRadius(2.0);
        cylinder->SetHeight(10.0);
        cylinder->SetResolution(24);
        triangles->SetInputConnection(cylinder->GetOutputPort());
        SetInputConnection(triangles);
        m_localAxis[0] = 0;
        m_localAxis[1] = 1;
        m_localAxis[2] = 0;
    }
    vtkNew<vtkCylinderSource> cylinder;
    vtkNew<vtkTriangleFilter> triangles;
};

class EmptyObject : public TPolyObjectVTK
{
public:
    EmptyObject() { SetInputConnection(nullptr); }
};

// Points and a line, no triangles.
class LinesObject : public TPolyObjectVTK
{
public:
    LinesObject() { SetInputConnection(line); }
    vtkNew<vtkLineSource> line;
};

// VTK's own answer for two objects in their poses: 1 when they touch.
int VtkFirstContact(TPolyObjectVTK &a, TPolyObjectVTK &b)
{
    vtkNew<vtkCollisionDetectionFilter> collision;
    collision->SetCollisionModeToFirstContact();
    collision->SetInputData(0, a.GetPolyData());
    collision->SetInputData(1, b.GetPolyData());
    collision->SetMatrix(0, a.GetActor()->GetMatrix());
    collision->SetMatrix(1, b.GetActor()->GetMatrix());
    collision->Update();
    return collision->GetNumberOfContacts() > 0 ? 1 : 0;
}

TEST(PolyObject, SectionsAreCachedPerPlaneAndFollowThePose)
{
    CylinderObject object;
    const double up[3] = {0, 1, 0};
    // A thin cut across the axis is a circle of radius 2 at the plane's height.
    const double at[3] = {0, 1, 0};
    vtkPolyData *circle = object.GetCut(at, up, 0.0);
    ASSERT_NE(circle, nullptr);
    double bounds[6];
    circle->GetBounds(bounds);
    EXPECT_NEAR(bounds[1] - bounds[0], 4.0, 0.05);
    EXPECT_NEAR(bounds[2], 1.0, 1e-9);
    EXPECT_NEAR(bounds[3], 1.0, 1e-9);
    // Another origin in the same plane is served from the cache.
    const double sameplane[3] = {5, 1, -3};
    EXPECT_EQ(object.GetCut(sameplane, up, 0.0), circle);
    // A slab of thickness 4 holds the part of the mesh between y = -1 and y = 3.
    const double middle[3] = {0, 1, 0};
    vtkPolyData *slab = object.GetCut(middle, up, 4.0);
    ASSERT_NE(slab, nullptr);
    slab->GetBounds(bounds);
    EXPECT_NEAR(bounds[2], -1.0, 1e-6);
    EXPECT_NEAR(bounds[3], 3.0, 1e-6);
    // A plane beyond the mesh has no section.
    const double beyond[3] = {0, 20, 0};
    EXPECT_EQ(object.GetCut(beyond, up, 0.0), nullptr);

    // Eight plane sections leave seven cached, the first overwritten.
    for (int i = 0; i < 8; ++i) {
        const double origin[3] = {0, -4.0 + i, 0};
        object.GetCut(origin, up, 0.0);
    }
    EXPECT_EQ(object.CachedCutCount(), TPolyObjectVTK::kCacheSize);

    // Moving the object invalidates the cache; the section moves with it.
    const double position[3] = {10, 0, 0};
    object.SetPosition(position);
    EXPECT_EQ(object.CachedCutCount(), 0);
    vtkPolyData *moved = object.GetCut(at, up, 0.0);
    ASSERT_NE(moved, nullptr);
    moved->GetBounds(bounds);
    EXPECT_NEAR((bounds[0] + bounds[1]) / 2, 10.0, 1e-6);
}

TEST(PolyObject, AxesTurnsColoursAndContacts)
{
    ModalBoxRecorder recorder;
    CylinderObject a, b;
    // An axis opposite to the current one turns half a turn about the reference direction.
    const double down[3] = {0, -1, 0}, reference[3] = {1, 0, 0};
    a.SetAxes(down, reference);
    double axis[3], ref[3];
    a.GetAxes(axis, ref);
    EXPECT_NEAR(axis[1], -1.0, 1e-9);
    EXPECT_NEAR(ref[0], 1.0, 1e-9);
    const double tilted[3] = {1, 1, 0}, other[3] = {0, 0, 1};
    a.SetAxes(tilted, other);
    a.GetAxes(axis, ref);
    EXPECT_NEAR(axis[0], std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(axis[1], std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(ref[2], 1.0, 1e-9);
    const double upright[3] = {0, 1, 0};
    a.SetAxes(upright, reference);

    // Contacts agree with the filter on touching and separated cylinders.
    auto filter = [&] { return VtkFirstContact(a, b); };
    for (double x : {3.9, 4.5, 10.0}) {
        const double position[3] = {x, 0, 0};
        b.SetPosition(position);
        SCOPED_TRACE(x);
        EXPECT_EQ(a.CollidesWith(&b), x < 4.0 ? 1 : 0);
        EXPECT_EQ(a.CollidesWith(&b), filter());
    }
    EmptyObject empty;
    EXPECT_EQ(a.CollidesWith(&empty), 0);
    EXPECT_EQ(empty.CollidesWith(&a), 0);
    EXPECT_EQ(a.CollidesWith(nullptr), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid: target->GetPolyData()")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid: GetPolyData()->GetPoints()->GetNumberOfPoints()")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid: target")));

    // The same colour keeps the thumbnails, another colour drops them; an eighth size
    // replaces the first entry.
    a.SetColor(QColor(200, 100, 50));
    QImage picture;
    for (int size = 20; size < 27; ++size)
        a.GetThumbnail(picture, size, size, 1);
    EXPECT_EQ(a.CachedThumbnailCount(), 7);
    EXPECT_EQ(picture.width() > 0, true);
    a.GetThumbnail(picture, 40, 40, 0);
    EXPECT_EQ(a.CachedThumbnailCount(), 7);
    a.SetColor(QColor(200, 100, 50));
    EXPECT_EQ(a.CachedThumbnailCount(), 7);
    a.SetColor(QColor(10, 100, 50));
    EXPECT_EQ(a.CachedThumbnailCount(), 0);

    // Opacity in percent reaches the actor only.
    a.SetOpacity(0.8);
    a.SetOpacityPercent(50);
    EXPECT_EQ(a.GetOpacityPercent(), 50);
    EXPECT_DOUBLE_EQ(a.GetOpacity(), 0.8);
}

TEST(PolyObject, MeshIntersectionsAgreeWithTheCollisionFilterAndKeepTheirTrees)
{
    ModalBoxRecorder recorder;
    CylinderObject a, b;
    auto filter = [&] { return VtkFirstContact(a, b); };
    // Side by side (radius 2 each), and b lying across a's top cap (a reaches y = 5).
    struct Pose { double position[3]; double turn; int contact; };
    const Pose poses[] = {{{3.9, 0, 0}, 0, 1}, {{4.5, 0, 0}, 0, 0}, {{10, 0, 0}, 0, 0},
                          {{0, 6.5, 0}, 90, 1}, {{0, 7.5, 0}, 90, 0}, {{1, 0, 0}, 0, 1}};
    for (const Pose &pose : poses) {
        SCOPED_TRACE(pose.position[0] + 100 * pose.position[1]);
        const double axis[3] = {std::sin(pose.turn * M_PI / 180), std::cos(pose.turn * M_PI / 180), 0};
        const double reference[3] = {0, 0, 1};
        b.SetPosition(pose.position);
        b.SetAxes(axis, reference);
        EXPECT_EQ(a.IntersectsMesh(&b), pose.contact == 1);
        EXPECT_EQ(b.IntersectsMesh(&a), pose.contact == 1);
        EXPECT_EQ(a.CollidesWith(&b), pose.contact);
        EXPECT_EQ(filter(), pose.contact);
    }
    // The trees are built once and kept while the mesh stays; a changed mesh is seen.
    ASSERT_TRUE(a.HasMeshTree());
    const xMeshTree *kept = a.GetMeshTree();
    const double beside[3] = {3.5, 0, 0}, upright[3] = {0, 1, 0}, reference[3] = {0, 0, 1};
    b.SetAxes(upright, reference);
    b.SetPosition(beside);
    EXPECT_EQ(a.CollidesWith(&b), 1);
    EXPECT_EQ(a.GetMeshTree(), kept); // the zone test uses the kept tree
    EXPECT_TRUE(a.HasMeshTree());
    a.cylinder->SetRadius(1.0);
    EXPECT_EQ(a.CollidesWith(&b), 0);
    EXPECT_FALSE(a.IntersectsMesh(&b));
    EXPECT_EQ(a.CollidesWith(&b), filter());

    // Invalid inputs answer false with their messages; points without triangles have no
    // tree to test.
    EmptyObject empty;
    EXPECT_FALSE(a.IntersectsMesh(&empty));
    EXPECT_FALSE(a.IntersectsMesh(nullptr));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid: target->GetPolyData()")));
    LinesObject lines;
    EXPECT_FALSE(a.IntersectsMesh(&lines));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Invalid: mesh tree not built")));
}

TEST(PolyObject, CurveSectionsLieOnThePanoramicSurfaceAndKeepTheirCacheEntry)
{
    CylinderObject object; // along y, radius 2, y from -5 to 5
    // A bent curve: the cylinder stands across its second leg, whose plane alone is the
    // nearest everywhere on it, so the section lies exactly on the swept surface.
    const double curve[] = {-20, -4, 0, 0, 1, 0, 20, -4, 0};
    const double onSecondLeg[3] = {10, -1.5, 0};
    object.SetPosition(onSecondLeg);
    EXPECT_EQ(object.GetCurveCut(curve, 2, 0.0), nullptr);
    vtkPolyData *section = object.GetCurveCut(curve, 3, 0.0);
    ASSERT_NE(section, nullptr);
    ASSERT_GT(section->GetNumberOfPoints(), 8);
    vtkNew<xCPRPlaneFunction> surface;
    surface->SetCurve(3, curve, nullptr);
    for (vtkIdType i = 0; i < section->GetNumberOfPoints(); ++i) {
        double p[3];
        section->GetPoint(i, p);
        EXPECT_NEAR(surface->FunctionValue(p), 0.0, 1e-6); // single-precision points
        EXPECT_NEAR(std::hypot(p[0] - 10, p[2]), 2.0, 0.05); // on the cylinder's side
    }
    // Moved object: the section follows in world coordinates.
    const double position[3] = {10, -1.5, 5};
    object.SetPosition(position);
    section = object.GetCurveCut(curve, 3, 0.0);
    ASSERT_NE(section, nullptr);
    double bounds[6];
    section->GetBounds(bounds);
    EXPECT_NEAR((bounds[4] + bounds[5]) / 2, 5.0, 0.05);
    // Plane sections rotate around the one curve entry, which stays served.
    const double up[3] = {0, 1, 0};
    for (int i = 0; i < 9; ++i) {
        const double origin[3] = {0, -4.0 + i, 0};
        object.GetCut(origin, up, 0.0);
    }
    EXPECT_EQ(object.GetCurveCut(curve, 3, 0.0), section);
    EXPECT_EQ(object.CachedCutCount(), TPolyObjectVTK::kCacheSize);
    // A slab on the panoramic view holds the whole object.
    vtkPolyData *slab = object.GetCurveCut(curve, 3, 4.0);
    ASSERT_NE(slab, nullptr);
    EXPECT_EQ(slab->GetNumberOfPoints(), object.GetPolyData()->GetNumberOfPoints());
}

TEST(PolyObject, RandomHuesStayInRange)
{
    for (int i = 0; i < 2000; ++i) {
        const QColor hue = RandomRepresentationColor();
        ASSERT_TRUE(hue.isValid());
        EXPECT_EQ(hue.valueF(), 1.0);
        EXPECT_EQ(hue.hsvSaturationF(), 1.0);
    }
}

} // namespace

namespace {

// A volume of doubles: the distance from the centre voxel minus the radius, so the
// iso-surface at 0 is a sphere of that radius.
vtkSmartPointer<vtkImageData> BallVolume(int n, double radius)
{
    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(n, n, n);
    volume->AllocateScalars(VTK_DOUBLE, 1);
    auto *v = static_cast<double *>(volume->GetScalarPointer());
    const double c = (n - 1) / 2.0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                *v++ = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c)) - radius;
    return volume;
}

double Extent(vtkPolyData *mesh)
{
    double b[6];
    mesh->GetBounds(b);
    return b[1] - b[0];
}

} // namespace

TEST(EditableVolume, SnapshotsRingRestoreAndRegeneration)
{
    CylinderObject object;
    TPolyObjectVTK::EditableVolume &e = object.GetEditableVolume();
    e.volume = BallVolume(21, 4.0);
    object.RegenerateSurface(nullptr, 0);
    EXPECT_NEAR(Extent(object.GetPolyData()), 8.0, 0.5);

    // Eleven stores leave ten snapshots; the eleventh overwrote the first slot.
    auto *voxels = static_cast<double *>(e.volume->GetScalarPointer());
    const vtkIdType count = 21 * 21 * 21;
    int slot = -1;
    for (int i = 0; i < 11; ++i) {
        voxels[0] = i;
        slot = object.SaveUndoState();
    }
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(object.StoredVolumeSnapshotCount(), 10);

    // A bigger ball, then back to the snapshot: the surface follows the restored volume.
    const auto bigger = BallVolume(21, 7.0);
    std::copy_n(static_cast<double *>(bigger->GetScalarPointer()), count, voxels);
    e.volume->Modified();
    object.RegenerateSurface(nullptr, 0);
    EXPECT_NEAR(Extent(object.GetPolyData()), 14.0, 0.5);
    EXPECT_EQ(object.RestoreUndoState(slot), 1);
    EXPECT_EQ(voxels[0], 10.0);
    EXPECT_NEAR(Extent(object.GetPolyData()), 8.0, 0.5);
    ASSERT_NE(e.baseMesh, nullptr);
    EXPECT_EQ(e.baseMesh->GetNumberOfPoints(), object.GetPolyData()->GetNumberOfPoints());
    ASSERT_EQ(vtkIdType(e.baseline.size()), count);

    // With snapshot from baseline the store copies the baseline, not the edited volume.
    e.snapshotFromBaseline = 1;
    voxels[1] = 1234.0;
    slot = object.SaveUndoState();
    voxels[1] = 0.0;
    object.RestoreUndoState(slot);
    EXPECT_NE(voxels[1], 1234.0);
}

TEST(EditableVolume, UndercutSurfacesAreColouredByTheOffsetImage)
{
    CylinderObject source, surface;
    TPolyObjectVTK::EditableVolume &e = source.GetEditableVolume();
    e.volume = BallVolume(21, 4.0);
    // Offsets rise along x: -10 at the left face, +10 at the right.
    e.offsetImage = vtkSmartPointer<vtkImageData>::New();
    e.offsetImage->SetDimensions(21, 21, 21);
    e.offsetImage->AllocateScalars(VTK_DOUBLE, 1);
    auto *offsets = static_cast<double *>(e.offsetImage->GetScalarPointer());
    for (int i = 0; i < 21 * 21 * 21; ++i)
        offsets[i] = i % 21 - 10.0;
    e.offsetColouring = 1;
    for (int smoothing : {1, 0}) {
        SCOPED_TRACE(smoothing);
        e.smoothingOn = smoothing;
        surface.RegenerateSurface(&source, 22);
        vtkPolyData *mesh = surface.GetPolyData();
        ASSERT_GT(mesh->GetNumberOfPoints(), 0);
        vtkDataArray *values = mesh->GetPointData()->GetArray("Offset");
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->GetNumberOfTuples(), mesh->GetNumberOfPoints());
        for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); i += 17)
            EXPECT_NEAR(values->GetTuple1(i), mesh->GetPoint(i)[0] - 10.0, 1e-4); // single-precision points
        EXPECT_TRUE(surface.GetMapper()->GetScalarVisibility());
        double below[3], above[3];
        surface.GetMapper()->GetLookupTable()->GetColor(-1.0, below);
        surface.GetMapper()->GetLookupTable()->GetColor(1.0, above);
        EXPECT_EQ(below[2], smoothing ? 1.0 : 0.0); // blue below with smoothing on
        EXPECT_EQ(above[0], smoothing ? 1.0 : 0.0);
    }
    // Without the option the surface is plain again.
    e.offsetColouring = 0;
    surface.RegenerateSurface(&source, 22);
    EXPECT_FALSE(surface.GetMapper()->GetScalarVisibility());
    double ambient, diffuse, specular, power;
    surface.GetLighting(ambient, diffuse, specular, power);
    EXPECT_EQ(diffuse, 0.0);
    EXPECT_EQ(specular, 1.0);
}

TEST(EditableVolume, ProtectionMaskPerLayoutAndMissingVolumes)
{
    struct Case { int layout; double voxel, mask; double expected; };
    // offset 1 = 2, offset 2 = 1, cap 10: elsewhere raised to 3 - mask below 9; in the
    // undercut layout lowered to the mask below 2.
    const Case cases[] = {
        {0, -5.0, 1.0, 2.0}, {0, 5.0, 1.0, 5.0}, {0, -5.0, 9.5, -5.0},
        {22, 5.0, 1.0, 1.0}, {22, 0.5, 1.0, 0.5}, {22, 5.0, 3.0, 5.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        CylinderObject object;
        TPolyObjectVTK::EditableVolume &e = object.GetEditableVolume();
        e.volume = vtkSmartPointer<vtkImageData>::New();
        e.volume->SetDimensions(1, 1, 1);
        e.volume->AllocateScalars(VTK_DOUBLE, 1);
        *static_cast<double *>(e.volume->GetScalarPointer()) = c.voxel;
        e.offset1 = 2;
        e.offset2 = 1;
        e.capValue = 10;
        e.protectionMask = {c.mask};
        object.ApplyProtectionMask(c.layout);
        EXPECT_EQ(*static_cast<double *>(e.volume->GetScalarPointer()), c.expected);
    }

    ModalBoxRecorder recorder;
    CylinderObject bare;
    bare.ApplyProtectionMask(0);
    bare.RegenerateSurface(nullptr, 0);
    EXPECT_EQ(bare.GetPolyData()->GetNumberOfPoints(), 0);
    EXPECT_TRUE(recorder.Contains(QStringLiteral("Volume data not available, plese start from scratch.")));
    EXPECT_TRUE(recorder.Contains(QStringLiteral("source missing")));
    // A mask of the wrong size is left alone.
    bare.GetEditableVolume().volume = BallVolume(3, 1.0);
    bare.GetEditableVolume().protectionMask = {1.0};
    const double before = *static_cast<double *>(bare.GetEditableVolume().volume->GetScalarPointer());
    bare.GetEditableVolume().offset1 = 100;
    bare.ApplyProtectionMask(0);
    EXPECT_EQ(*static_cast<double *>(bare.GetEditableVolume().volume->GetScalarPointer()), before);
}

TEST(CurveGeometry, DashesSolidLinesAndTubes)
{
    vtkNew<vtkRenderer> renderer;
    TCurveVTK curve(renderer, TCurveVTK::kPanoramicCurve);
    EXPECT_TRUE(renderer->HasViewProp(curve.GetActor()));
    const double points[9] = {0, 0, 0, 6, 0, 0, 12, 0, 0};
    const double up[3] = {0, 0, 1};

    struct Case { int dash; int samples; std::vector<std::pair<int, int>> cells; };
    const Case cases[] = {
        {10, 30, {{0, 9}, {20, 29}}}, // length 12 at step 0.5: 24 samples become 30 to end on a full dash
        {2, 24, {{0, 23}}},
        {0, 24, {{0, 23}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dash);
        curve.SetCurve(points, 3, 0.5, up, 0.0, c.dash);
        vtkPolyData *line = curve.GetPolyData();
        ASSERT_EQ(line->GetNumberOfPoints(), c.samples);
        ASSERT_EQ(line->GetNumberOfLines(), vtkIdType(c.cells.size()));
        vtkCellArray *lines = line->GetLines();
        lines->InitTraversal();
        vtkNew<vtkIdList> ids;
        for (const auto &range : c.cells) {
            ASSERT_TRUE(lines->GetNextCell(ids));
            EXPECT_EQ(ids->GetId(0), range.first);
            EXPECT_EQ(ids->GetId(ids->GetNumberOfIds() - 1), range.second);
        }
        double b[6];
        line->GetBounds(b);
        EXPECT_NEAR(b[0], 0.0, 1e-4);
        EXPECT_NEAR(b[1], 12.0, 1e-4);
    }
    // An offset moves every sample along tangent x direction (here -y).
    curve.SetCurve(points, 3, 0.5, up, 2.0, 0);
    double b[6];
    curve.GetPolyData()->GetBounds(b);
    EXPECT_NEAR(b[2], -2.0, 1e-4);
    EXPECT_NEAR(b[3], -2.0, 1e-4);

    // The nerve canal: a bare line at radius 0, an 18-sided capped tube otherwise.
    TCurveVTK canal(renderer, TCurveVTK::kNerveCanal);
    canal.SetPoints(3, points, 0.0);
    EXPECT_EQ(canal.GetPolyData()->GetNumberOfPolys(), 0);
    EXPECT_GT(canal.GetPolyData()->GetNumberOfLines(), 0);
    canal.SetPoints(3, points, 1.0);
    canal.GetPolyData()->GetBounds(b);
    EXPECT_NEAR(b[3] - b[2], 2.0, 0.05);
    EXPECT_GT(canal.GetPolyData()->GetNumberOfPolys(), 2 * 18);
    canal.SetPoints(0, nullptr, 1.0);
    EXPECT_EQ(canal.GetCenterLine()->GetNumberOfPoints(), 0);

    // Without a renderer nothing is built.
    TCurveVTK bare(nullptr, TCurveVTK::kPanoramicCurve);
    bare.SetPoints(3, points, 1.0);
    EXPECT_EQ(bare.GetCenterLine()->GetNumberOfPoints(), 0);
}

namespace {

// Edges used by one triangle only or by more than two: none on a closed surface.
vtkIdType OpenOrNonManifoldEdges(vtkPolyData *mesh)
{
    vtkNew<vtkFeatureEdges> edges;
    edges->SetInputData(mesh);
    edges->BoundaryEdgesOn();
    edges->NonManifoldEdgesOn();
    edges->FeatureEdgesOff();
    edges->ManifoldEdgesOff();
    edges->Update();
    return edges->GetOutput()->GetNumberOfLines();
}

// Points at radius r (within 1e-6) and height z.
int PointsAt(vtkPolyData *mesh, double r, double z)
{
    int count = 0;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i) {
        const double *p = mesh->GetPoint(i);
        count += std::fabs(std::hypot(p[0], p[1]) - r) < 1e-6 && std::fabs(p[2] - z) < 1e-9;
    }
    return count;
}

} // namespace

TEST(Sleeve, TubeAndDetailedSleevesAreClosedWithTheirRingsCollarsAndFlat)
{
    TSleeveVTK tube(15, 20, 20);
    double b[6];
    tube.GetPolyData()->GetBounds(b);
    EXPECT_NEAR(b[4], 0.0, 1e-9);
    EXPECT_NEAR(b[5], 20.0, 1e-9);
    EXPECT_NEAR(b[1] - b[0], 40.0, 0.1);
    EXPECT_EQ(OpenOrNonManifoldEdges(tube.GetPolyData()), 0);

    struct Case {
        int segments;
        double collar, lip, cut;
        int ring;         // bore points per ring
        int collarPoints; // collar corners at z = 0
    };
    const Case cases[] = {
        {180, 8.0, 1.0, 0.0, 180, 6},   // hexagonal collar
        {100, 8.0, 1.0, 0.0, 96, 6},    // segments down to a multiple of 6
        {90, -8.0, 1.0, 0.0, 90, 90},   // circular collar: as many sides as the tube
        {180, 8.0, 0.0, 0.0, 180, 0},   // no lip, no collar: the outer wall starts at 0
        {180, 8.0, 1.0, 0.5, 180, 6},   // flat cut
    };
    const double length = 10, outer = 6, inner = 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.segments * 10 + c.collar + c.lip + c.cut);
        vtkSmartPointer<vtkPolyData> mesh;
        CreateSleeveMesh(mesh, length, c.collar, outer, inner, c.lip, c.cut, c.segments);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(OpenOrNonManifoldEdges(mesh), 0);
        EXPECT_EQ(PointsAt(mesh, inner / 2, 0.0), c.ring);
        EXPECT_EQ(PointsAt(mesh, inner / 2, length), c.ring);
        EXPECT_EQ(PointsAt(mesh, std::fabs(c.collar) / 2, 0.0), c.collarPoints);
        if (c.lip == 0)
            EXPECT_EQ(PointsAt(mesh, outer / 2, 0.0), c.ring);
        mesh->GetBounds(b);
        // The flat lies at outer / 2 - cut towards -y; otherwise the circle reaches -outer / 2
        // (or the collar beyond it).
        if (c.cut > 0) {
            double lowest = 0;
            for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
                if (mesh->GetPoint(i)[2] > c.lip + 1e-9)
                    lowest = std::min(lowest, mesh->GetPoint(i)[1]);
            EXPECT_NEAR(lowest, -(outer / 2 - c.cut), 1e-9);
        } else {
            EXPECT_EQ(PointsAt(mesh, outer / 2, length), c.ring);
        }
    }
}

TEST(Sleeve, SecurityZoneIsAnOpenCylinderEndingInACone)
{
    // Length 10, margin 2, radius 3: 12 units along z, the apex at one end, the other open.
    TImplantCollisionZoneVTK zone(10, 2, 3);
    vtkPolyData *mesh = zone.GetPolyData();
    double b[6];
    mesh->GetBounds(b);
    EXPECT_NEAR(b[1] - b[0], 6.0, 1e-3);
    EXPECT_NEAR(b[5] - b[4], 12.0, 1e-9);
    // Only the open end's rim of 128 edges is a boundary.
    EXPECT_EQ(OpenOrNonManifoldEdges(mesh), 128);
    // The apex is the source's +y end, turned to -z.
    vtkIdType apexes = 0;
    for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
        apexes += std::hypot(mesh->GetPoint(i)[0], mesh->GetPoint(i)[1]) < 1e-9 && std::fabs(mesh->GetPoint(i)[2] - b[4]) < 1e-9;
    EXPECT_EQ(apexes, 1);
}
