#include "OrvanCAD/filters/vtkSelectPolyData2.h"

#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <cmath>

namespace {

vtkSmartPointer<vtkPolyData> UnitSphere()
{
    vtkNew<vtkSphereSource> s; // radius 1, a ring of vertices on the equator
    s->SetRadius(1.0);
    s->SetThetaResolution(48);
    s->SetPhiResolution(49);
    s->SetOutputPointsPrecision(0);
    s->Update();
    auto pd = vtkSmartPointer<vtkPolyData>::New();
    pd->DeepCopy(s->GetOutput());
    pd->GetPointData()->Initialize();
    return pd;
}

// A loop of n points around the sphere at height z (a little outside the surface).
vtkSmartPointer<vtkPoints> Ring(int n, double z)
{
    auto pts = vtkSmartPointer<vtkPoints>::New();
    pts->SetDataTypeToFloat();
    const double r = std::sqrt(1 - z * z) * 1.01;
    for (int i = 0; i < n; ++i)
        pts->InsertNextPoint(r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n), z);
    return pts;
}

double Area(vtkPolyData *pd)
{
    double area = 0;
    auto it = vtk::TakeSmartPointer(pd->GetPolys()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType n;
        const vtkIdType *ids;
        it->GetCurrentCell(n, ids);
        double p[3][3], u[3], v[3], c[3];
        for (int k = 0; k < 3; ++k)
            pd->GetPoint(ids[k], p[k]);
        for (int a = 0; a < 3; ++a) {
            u[a] = p[1][a] - p[0][a];
            v[a] = p[2][a] - p[0][a];
        }
        vtkMath::Cross(u, v, c);
        area += 0.5 * vtkMath::Norm(c);
    }
    return area;
}

// Mean z of the selected cells' corners.
double MeanZ(vtkPolyData *pd)
{
    double sum = 0;
    vtkIdType count = 0;
    auto it = vtk::TakeSmartPointer(pd->GetPolys()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        vtkIdType n;
        const vtkIdType *ids;
        it->GetCurrentCell(n, ids);
        for (vtkIdType k = 0; k < n; ++k, ++count)
            sum += pd->GetPoint(ids[k])[2];
    }
    return count ? sum / count : 0.0;
}

struct ErrorCounter : vtkCommand {
    static ErrorCounter *New() { return new ErrorCounter; }
    void Execute(vtkObject *, unsigned long, void *) override { ++Count; }
    int Count = 0;
};

} // namespace

// An equator loop splits the sphere in two halves, by edge tracking and by geodesic paths;
// the modes pick either half, the closest-point mode the half of its point, InsideOut the
// other one.
TEST(SelectPolyData2, EquatorLoopSelectsHalfTheSphereInEveryMode)
{
    vtkSmartPointer<vtkPolyData> sphere = UnitSphere();
    const double total = Area(sphere);
    struct EdgeMode {
        bool Geodesic, LoopPointsAsEdge;
        int LoopPoints;
    };
    // Edge tracking, geodesic paths, and the loop's own vertices (48 loop points on the
    // 48 equator vertices: consecutive ones are joined by mesh edges).
    for (const EdgeMode e : {EdgeMode{false, false, 40}, EdgeMode{true, false, 40}, EdgeMode{false, true, 48}}) {
        const bool geodesic = e.Geodesic;
        double areas[2];
        for (int mode : {0, 1}) {
            vtkNew<vtkSelectPolyData2> select;
            select->SetInputData(sphere);
            select->SetLoop(Ring(e.LoopPoints, 0.0));
            select->SetInsideMode(mode);
            select->SetGeodesicLoop(geodesic);
            select->SetUseLoopPointsAsEdge(e.LoopPointsAsEdge);
            select->GenerateUnselectedOutputOn();
            select->Update();
            areas[mode] = Area(select->GetOutput());
            EXPECT_NEAR(areas[mode], total / 2, 0.03 * total) << geodesic << " " << mode;
            EXPECT_NEAR(areas[mode] + Area(select->GetUnselectedOutput()), total, 1e-9);
            EXPECT_GT(select->GetSelectionEdges()->GetNumberOfLines(), 0);
        }
        for (double side : {1.0, -1.0})
            for (bool insideOut : {false, true}) {
                vtkNew<vtkSelectPolyData2> select;
                select->SetInputData(sphere);
                select->SetLoop(Ring(e.LoopPoints, 0.0));
                select->SetInsideMode(vtkSelectPolyData2::InsideClosestPointRegion);
                select->SetClosestPoint(0, 0, 2 * side);
                select->SetInsideOut(insideOut);
                select->SetGeodesicLoop(geodesic);
                select->SetUseLoopPointsAsEdge(e.LoopPointsAsEdge);
                select->Update();
                EXPECT_GT(MeanZ(select->GetOutput()) * side * (insideOut ? -1 : 1), 0.3) << side << insideOut;
            }
    }
}

// Selection scalars: negative on the chosen side, the distance to the loop as magnitude.
TEST(SelectPolyData2, SelectionScalarsAreSignedLoopDistances)
{
    vtkSmartPointer<vtkPolyData> sphere = UnitSphere();
    vtkNew<vtkSelectPolyData2> select;
    select->SetInputData(sphere);
    select->SetLoop(Ring(60, 0.5));
    select->GenerateSelectionScalarsOn();
    select->SetInsideMode(vtkSelectPolyData2::InsideClosestPointRegion);
    select->SetClosestPoint(0, 0, 1);
    select->Update();
    vtkPolyData *out = select->GetOutput();
    vtkDataArray *s = out->GetPointData()->GetScalars();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetNumberOfTuples(), sphere->GetNumberOfPoints());
    EXPECT_EQ(out->GetNumberOfPolys(), sphere->GetNumberOfPolys());
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i) {
        const double *p = sphere->GetPoint(i);
        const double value = s->GetTuple1(i);
        if (p[2] > 0.6) {
            EXPECT_LT(value, 0.0) << i;
        }
        if (p[2] < 0.4) {
            EXPECT_GT(value, 0.0) << i;
        }
    }
    // The north pole: its distance to the loop circle (radius ~0.875 at height 0.5).
    vtkIdType pole = 0;
    for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
        if (sphere->GetPoint(i)[2] > sphere->GetPoint(pole)[2])
            pole = i;
    const double r = std::sqrt(0.75) * 1.01;
    EXPECT_NEAR(-s->GetTuple1(pole), std::sqrt(r * r + 0.25), 0.01);
}

TEST(SelectPolyData2, BadInputsLeaveTheOutputsAlone)
{
    // Errors reach observers only while the global display is on.
    const int display = vtkObject::GetGlobalWarningDisplay();
    vtkObject::GlobalWarningDisplayOn();
    vtkNew<ErrorCounter> errors;
    vtkNew<vtkSelectPolyData2> select;
    select->AddObserver(vtkCommand::ErrorEvent, errors);
    select->SetInputData(UnitSphere());
    vtkNew<vtkPoints> two;
    two->InsertNextPoint(0, 0, 1);
    two->InsertNextPoint(0, 1, 0);
    select->SetLoop(two);
    select->Update();
    EXPECT_EQ(errors->Count, 1);
    EXPECT_EQ(select->GetOutput()->GetNumberOfPoints(), 0);

    vtkNew<vtkPolyData> lines;
    vtkNew<vtkPoints> pts;
    for (int i = 0; i < 3; ++i)
        pts->InsertNextPoint(i, 0, 0);
    lines->SetPoints(pts);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    lines->SetLines(cells);
    select->SetInputData(lines);
    select->SetLoop(Ring(5, 0));
    select->Update();
    EXPECT_EQ(errors->Count, 2);
    vtkObject::SetGlobalWarningDisplay(display);
}
