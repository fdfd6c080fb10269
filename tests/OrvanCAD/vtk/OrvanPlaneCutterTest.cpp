#include "LocatorFixtures.h"
#include "OrvanCAD/vtk/OrvanPlaneCutter.h"
#include "OrvanCAD/vtk/OrvanSphereTree.h"
#include "OrvanCAD/vtk/xPlane.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkExecutive.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkCompositeDataGeometryFilter.h>
#include <vtkCutter.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkMultiBlockDataSet.h>
#include <vtkMultiPieceDataSet.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkTransform.h>
#include <vtkUnstructuredGrid.h>

#include <tbb/global_control.h>

#include <cmath>

using namespace locator_fixtures;
using orvan::vtkPlaneCutter;

namespace {

// Total length of the segments of every piece, and the pieces' segment and point counts.
struct CutSection {
    double Length = 0.0;
    vtkIdType Segments = 0;
    vtkIdType Points = 0;
};

CutSection MeasureSection(vtkMultiBlockDataSet *out)
{
    CutSection s;
    auto *pieces = vtkMultiPieceDataSet::SafeDownCast(out->GetBlock(0));
    if (!pieces)
        return s;
    for (unsigned int i = 0; i < pieces->GetNumberOfPieces(); ++i) {
        auto *pd = vtkPolyData::SafeDownCast(pieces->GetPiece(i));
        if (!pd)
            continue;
        s.Points += pd->GetNumberOfPoints();
        if (!pd->GetLines())
            continue;
        auto it = vtk::TakeSmartPointer(pd->GetLines()->NewIterator());
        for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
            vtkIdType n;
            const vtkIdType *ids;
            it->GetCurrentCell(n, ids);
            double a[3], b[3];
            pd->GetPoint(ids[0], a);
            pd->GetPoint(ids[1], b);
            s.Length += std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
            ++s.Segments;
        }
    }
    return s;
}

double VtkCutterLength(vtkPolyData *mesh, const double o[3], const double n[3])
{
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(o[0], o[1], o[2]);
    plane->SetNormal(n[0], n[1], n[2]);
    vtkNew<vtkCutter> cutter;
    cutter->SetInputData(mesh);
    cutter->SetCutFunction(plane);
    cutter->Update();
    double length = 0.0;
    vtkPolyData *pd = cutter->GetOutput();
    auto it = vtk::TakeSmartPointer(pd->GetLines()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType k;
        const vtkIdType *ids;
        it->GetCurrentCell(k, ids);
        for (vtkIdType j = 0; j + 1 < k; ++j) {
            double a[3], b[3];
            pd->GetPoint(ids[j], a);
            pd->GetPoint(ids[j + 1], b);
            length += std::sqrt(vtkMath::Distance2BetweenPoints(a, b));
        }
    }
    return length;
}

vtkMultiBlockDataSet *Blocks(vtkAlgorithm *cutter)
{
    return vtkMultiBlockDataSet::SafeDownCast(cutter->GetOutputDataObject(0));
}

struct PlaneCutterErrors : vtkCommand {
    static PlaneCutterErrors *New() { return new PlaneCutterErrors; }
    void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
    int Count = 0;
};

} // namespace

// Sections of a sphere and a box: the same total length as VTK's cutter, whatever the
// thread count, with trees, without trees and with the trees reused for a second plane.
TEST(PlaneCutter, SectionLengthsMatchVtkForEveryThreadCountAndTreeMode)
{
    vtkSmartPointer<vtkPolyData> sphere = Sphere(1.0, 60);
    vtkSmartPointer<vtkPolyData> box = Box(0, 0, 0, 2, 1, 1);
    const double o1[3] = {0.1, 0.2, 0.3}, n1[3] = {0.3, -0.5, 1.0};
    const double o2[3] = {0.5, 0.5, 0.5}, n2[3] = {1.0, 0.2, 0.0};
    for (vtkPolyData *mesh : {sphere.Get(), box.Get()}) {
        const double expected1 = VtkCutterLength(mesh, o1, n1), expected2 = VtkCutterLength(mesh, o2, n2);
        ASSERT_GT(expected1, 0.5);
        for (int threads : {1, 3, 8}) {
            tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
            for (int mode = 0; mode < 3; ++mode) {
                vtkNew<vtkPlaneCutter> cutter;
                vtkNew<xPlane> plane;
                plane->SetOriginAndNormal(o1, n1, true);
                cutter->SetPlane(plane);
                cutter->SetInputData(mesh);
                cutter->SetBuildTree(mode != 0);
                cutter->Update();
                EXPECT_NEAR(MeasureSection(Blocks(cutter)).Length, expected1, 1e-5) << threads << " " << mode;
                if (mode == 2)
                    cutter->ReuseTreesOn();
                plane->SetOriginAndNormal(o2, n2, true);
                cutter->Update();
                EXPECT_NEAR(MeasureSection(Blocks(cutter)).Length, expected2, 1e-5) << threads << " " << mode;
                EXPECT_EQ(cutter->GetNumberOfSphereTrees(), mode == 0 ? 0 : 1);
            }
        }
    }
}

// A plane through a vertex cuts the triangles around it (side 0 counts as crossing); the
// segment points carry the interpolated point data and the segments their cell data.
TEST(PlaneCutter, PlaneThroughAVertexAndInterpolatedAttributes)
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> pts;
    pts->SetDataTypeToFloat();
    pts->InsertNextPoint(0, 0, 0);
    pts->InsertNextPoint(2, 0, 0);
    pts->InsertNextPoint(1, 2, 0);
    pts->InsertNextPoint(1, -2, 0);
    vtkNew<vtkCellArray> polys;
    const vtkIdType t0[3] = {0, 1, 2}, t1[3] = {0, 3, 1};
    polys->InsertNextCell(3, t0);
    polys->InsertNextCell(3, t1);
    mesh->SetPoints(pts);
    mesh->SetPolys(polys);
    vtkNew<vtkFloatArray> value;
    value->SetName("value");
    for (float v : {0.f, 10.f, 20.f, 30.f})
        value->InsertNextValue(v);
    mesh->GetPointData()->AddArray(value);
    vtkNew<vtkFloatArray> tag;
    tag->SetName("tag");
    tag->InsertNextValue(7.f);
    tag->InsertNextValue(9.f);
    mesh->GetCellData()->AddArray(tag);

    for (bool tree : {false, true}) {
        vtkNew<vtkPlaneCutter> cutter;
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(1, 0, 0); // through the middle of edge 0-1, vertex-free
        plane->SetNormal(1, 0, 0);
        cutter->SetPlane(plane);
        cutter->SetBuildTree(tree);
        cutter->SetInputData(mesh);
        cutter->Update();
        vtkNew<vtkCompositeDataGeometryFilter> merge;
        merge->SetInputConnection(cutter->GetOutputPort());
        merge->Update();
        vtkPolyData *cut = merge->GetOutput();
        ASSERT_EQ(cut->GetNumberOfLines(), 2);
        auto *v = vtkFloatArray::SafeDownCast(cut->GetPointData()->GetArray("value"));
        auto *t = vtkFloatArray::SafeDownCast(cut->GetCellData()->GetArray("tag"));
        ASSERT_TRUE(v && t);
        for (vtkIdType p = 0; p < cut->GetNumberOfPoints(); ++p) {
            const double y = cut->GetPoint(p)[1];
            // value interpolated along the cut edge of its own triangle
            const float expected = y > 0.5 ? 20.f : (y < -0.5 ? 30.f : 5.f);
            EXPECT_FLOAT_EQ(v->GetValue(p), expected);
        }
        EXPECT_FLOAT_EQ(t->GetValue(0) + t->GetValue(1), 16.f);

        // Through vertex 0 with every other vertex on one side: both triangles are still
        // contoured (each gives a segment of length 0 at the vertex).
        plane->SetOrigin(0, 0, 0);
        plane->SetNormal(-1, 0, 0);
        merge->Update();
        EXPECT_EQ(merge->GetOutput()->GetNumberOfLines(), 2) << tree;
    }
}

TEST(PlaneCutter, EmptyInputsUnsupportedTypesAndSkippedExecution)
{
    // Errors and warnings reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    vtkNew<vtkPlaneCutter> cutter;
    cutter->ComputeNormalsOn();
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(0, 0, 100); // misses the sphere
    cutter->SetPlane(plane);
    vtkSmartPointer<vtkPolyData> sphere = Sphere(1.0, 20);
    cutter->SetInputData(sphere);
    cutter->Update();
    auto *pieces = vtkMultiPieceDataSet::SafeDownCast(Blocks(cutter)->GetBlock(0));
    ASSERT_NE(pieces, nullptr);
    ASSERT_GE(pieces->GetNumberOfPieces(), 1u);
    for (unsigned int i = 0; i < pieces->GetNumberOfPieces(); ++i) {
        auto *pd = vtkPolyData::SafeDownCast(pieces->GetPiece(i));
        ASSERT_NE(pd, nullptr);
        EXPECT_EQ(pd->GetNumberOfPoints(), 0);
        ASSERT_NE(pd->GetPointData()->GetArray("Normals"), nullptr);
    }

    // Points but no cells, and no points at all: empty pieces, success.
    vtkSmartPointer<vtkPolyData> cloud = PointsFrom({0, 0, 0, 1, 1, 1});
    vtkNew<vtkPolyData> empty;
    for (vtkPolyData *input : {cloud.Get(), empty.Get()}) {
        cutter->SetInputData(input);
        cutter->Update();
        EXPECT_EQ(MeasureSection(Blocks(cutter)).Segments, 0);
    }

    vtkNew<PlaneCutterErrors> errors;
    cutter->AddObserver(vtkCommand::ErrorEvent, errors);
    vtkNew<vtkUnstructuredGrid> grid;
    vtkNew<vtkPoints> gp;
    for (int i = 0; i < 4; ++i)
        gp->InsertNextPoint(i & 1, (i >> 1) & 1, i == 3 ? 1 : -1);
    grid->SetPoints(gp);
    const vtkIdType tet[4] = {0, 1, 2, 3};
    grid->InsertNextCell(VTK_TETRA, 4, tet);
    cutter->SetInputData(grid);
    plane->SetOrigin(0, 0, 0);
    cutter->Update();
    EXPECT_EQ(errors->Count, 1);

    // Skipped execution: the previous output is left alone (and the run fails).
    cutter->SetInputData(sphere);
    cutter->Update();
    const vtkIdType segments = MeasureSection(Blocks(cutter)).Segments;
    EXPECT_GT(segments, 0);
    cutter->SetSkipExecution(true);
    plane->SetOrigin(0, 0, 100);
    EXPECT_FALSE(cutter->GetExecutive()->Update());
    vtkObject::SetGlobalWarningDisplay(display);
}

// Cells, sides and scalars all follow a transformed plane: a plane z = 0 moved by 0.5
// along z cuts the sphere in a circle of radius sqrt(0.75).
TEST(PlaneCutter, TransformedPlaneAndImageInput)
{
    vtkSmartPointer<vtkPolyData> sphere = Sphere(1.0, 80);
    vtkNew<vtkTransform> move;
    move->Translate(0, 0, 0.5);
    for (bool tree : {false, true}) {
        vtkNew<vtkPlaneCutter> cutter;
        vtkNew<vtkPlane> plane;
        plane->SetTransform(move);
        cutter->SetPlane(plane);
        cutter->SetBuildTree(tree);
        cutter->SetInputData(sphere);
        cutter->Update();
        const double o[3] = {0, 0, 0.5}, n[3] = {0, 0, 1};
        EXPECT_NEAR(MeasureSection(Blocks(cutter)).Length, VtkCutterLength(sphere, o, n), 1e-5);
    }

    // An image without scalars is cut through an elevation field that is removed again.
    vtkNew<vtkImageData> image;
    image->SetDimensions(5, 5, 5);
    vtkNew<vtkPlaneCutter> cutter;
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(2, 2, 2.5);
    cutter->SetPlane(plane);
    cutter->SetInputData(image);
    cutter->Update();
    auto *pieces = vtkMultiPieceDataSet::SafeDownCast(Blocks(cutter)->GetBlock(0));
    ASSERT_EQ(pieces->GetNumberOfPieces(), 1u);
    auto *slice = vtkPolyData::SafeDownCast(pieces->GetPiece(0));
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->GetNumberOfPoints(), 25);
    EXPECT_EQ(slice->GetPointData()->GetArray("Elevation"), nullptr);
}

TEST(XPlane, SettersStoreAsGivenAndMarkModifiedOnlyOnRequest)
{
    vtkNew<xPlane> plane;
    const vtkMTimeType t0 = plane->GetMTime();
    const float f[3] = {1.f, 2.f, 3.f};
    plane->SetNormal(f, false);
    EXPECT_EQ(plane->GetMTime(), t0);
    EXPECT_EQ(plane->GetNormal()[0], 1.0);
    EXPECT_EQ(plane->GetNormal()[2], 3.0);
    const double n[3] = {0, 0, 2};
    plane->SetOriginAndNormal(n, n, true);
    EXPECT_GT(plane->GetMTime(), t0);
    EXPECT_EQ(plane->GetNormal()[2], 2.0); // not normalised
    EXPECT_EQ(plane->GetOrigin()[2], 2.0);
    const float tenth[3] = {0.1f, 0.2f, 0.3f};
    plane->SetOrigin(tenth, false);
    EXPECT_EQ(plane->GetOrigin()[0], static_cast<double>(0.1f));
    plane->SetOrigin(static_cast<const double *>(nullptr), true);
    EXPECT_EQ(plane->GetOrigin()[0], static_cast<double>(0.1f));
}
